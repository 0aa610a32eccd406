/*
 * Holds the fixed table of the connection tree's object categories and answers lookups on it by
 * 1-based category number, by kind, item image, group icon or caption. Lookups by number go
 * through category, which maps any number outside 1 to Count to "User defined"; the reverse
 * lookups scan the table in order and give the first match, or 0. It also derives names from
 * captions: the key stem of the schema file, the selection kind and the builder's check box name.
 */
#include "connections/schema/SchemaCategories.h"

#include "connections/skeletons/ObjectSkeletons.h"
#include "connections/tree/TreeImages.h"
#include "foundation/settings/SelectionKind.h"

namespace {

using Row = SchemaCategories::Row;
using K = ObjectKind;
namespace Skeletons = ObjectSkeletons;

// The skeletons take more parts than the name; the tree fills only the name.
template <QString (*make)(const QString &, const QString &)> QString named(const QString &name)
{
    return make(name, QString());
}

// sequence and trigger call their skeleton makers with the name alone.
QString sequence(const QString &name)
{
    return Skeletons::SequenceSkeleton(name);
}

QString trigger(const QString &name)
{
    return Skeletons::TriggerSkeleton(name);
}

// Index 0 is category 1.
const Row categories[SchemaCategories::Count] = {
    {K::Function, "Functions", 165, 0, "ProcMenu", "CreateFunction", nullptr, true, "Functions"},
    {K::Table, "Tables", 173, 65, "TablesMenu", nullptr, &named<Skeletons::TableSkeleton>, false, nullptr},
    {K::TableSpace, "Table spaces", 87, 30, "TSMenu", "CreateTS", nullptr, false, nullptr},
    {K::Trigger, "Triggers", 174, 163, "TriggerMenu", "CreateTr", &trigger, false, "Triggers"},
    {K::Package, "Packages", 167, 78, "PackMenu", "CreatePack", nullptr, true, "Packages"},
    {K::PackageBody, "Package bodys", 168, 79, "PKBODYMenu", "CreatePackBody", nullptr, true, nullptr},
    {K::Procedure, "Procedures", 169, 0, "ProcMenu", "NewProc", nullptr, true, "Procedures"},
    {K::User, "Users", 85, 150, "UserMenu", "NewUser", &named<Skeletons::UserSkeleton>, false, nullptr},
    {K::View, "Views", 21, 122, "ViewMenu", "CreateView", &named<Skeletons::ViewSkeleton>, false, "Views"},
    {K::Index, "Indexes", 166, 146, "IndexMenu", "CreateIndex", &named<Skeletons::UniqueIndexSkeleton>, false, nullptr},
    {K::Synonym, "Synonyms", 172, 66, "SynMenu", "CreateSyn", &named<Skeletons::SynonymSkeleton>, false, nullptr},
    {K::Role, "Roles", 170, 137, "RoleMenu", "RoleCreate", &named<Skeletons::RoleSkeleton>, false, nullptr},
    {K::Sequence, "Sequences", 171, 28, "SeqMenu", "NewSQ", &sequence, false, nullptr},
    {K::UserDefined, "User defined", 118, 24, "SourceMenu", nullptr, nullptr, false, nullptr},
    {K::Event, "Events", TreeImages::EventGroup, TreeImages::Event, "GroupMenu", nullptr, nullptr, false, nullptr},
    {K::ForeignKey, "Foreign keys", TreeImages::ForeignKeyGroup, TreeImages::ForeignKey, "GroupMenu", nullptr, nullptr,
     false, nullptr},
};

const Row &category(int k)
{
    // category(0) and category(17) both give row 14, "User defined".
    return categories[(k >= 1 && k <= SchemaCategories::Count ? k : SchemaCategories::UserDefined) - 1];
}

} // namespace

const SchemaCategories::Row &SchemaCategories::row(int k)
{
    return category(k);
}

int SchemaCategories::indexOfKind(ObjectKind kind)
{
    for (int k = 1; k <= Count; ++k) {
        // Each kind appears once in the table; None, Connection, Group, Column, PrimaryKeyColumn
        // and ReferencedColumn have no row and give 0.
        if (categories[k - 1].kind == kind)
            return k;
    }
    return 0;
}

int SchemaCategories::indexOfItemImage(int image)
{
    for (int k = 1; k <= Count; ++k) {
        if (categories[k - 1].itemImage == image)
            return k;
    }
    return 0;
}

QString SchemaCategories::GetObjName(int ObjIndex)
{
    return QString::fromLatin1(category(ObjIndex).caption);
}

QString SchemaCategories::GenerateName(const QString &Caption)
{
    QString s = Caption;
    // This reverses checkBoxName: "SQLtables" becomes "tables", then "Tables", then "Table";
    // "SQLpackagebodys" becomes "Packagebody" and then "Packagebd"; "SQLtablespaces" becomes
    // "Tablespace".
    if (s.startsWith(QLatin1String("SQL")))
        s.remove(0, 3);
    // The guard keeps s[0] off an empty text, as with a caption of just "SQL".
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    // Only one "s" is dropped: "Indexes" becomes "Indexe", which the INDEXE case turns into
    // "Index".
    if (s.endsWith(QLatin1Char('s')))
        s.chop(1);
    const QString upper = s.toUpper();
    if (upper == QLatin1String("PACKAGEBODY"))
        return QStringLiteral("Packagebd");
    if (upper == QLatin1String("USERDEFINED"))
        return QStringLiteral("Userdefined");
    if (upper == QLatin1String("INDEXE"))
        return QStringLiteral("Index");
    if (upper == QLatin1String("TABLESPACE"))
        return QString(s).remove(QLatin1Char(' '));
    return s;
}

int SchemaCategories::groupIcon(int k)
{
    return category(k).groupIcon;
}

int SchemaCategories::itemImage(int k)
{
    return category(k).itemImage;
}

int SchemaCategories::indexOfGroupIcon(int icon)
{
    for (int k = 1; k <= Count; ++k) {
        if (categories[k - 1].groupIcon == icon)
            return k;
    }
    return 0;
}

int SchemaCategories::indexOfCaption(const QString &caption)
{
    for (int k = 1; k <= Count; ++k) {
        // Captions are compared without regard to case, so "TABLES" gives 2.
        if (caption.compare(QLatin1String(categories[k - 1].caption), Qt::CaseInsensitive) == 0)
            return k;
    }
    return 0;
}

QString SchemaCategories::selectionKind(const QString &caption)
{
    if (caption.compare(QLatin1String("Package bodys"), Qt::CaseInsensitive) == 0)
        return SelectionKind::PackageBodies;
    if (caption.compare(QLatin1String("Table spaces"), Qt::CaseInsensitive) == 0)
        return SelectionKind::Tablespaces;
    // Any other caption, known or not, is returned unchanged.
    return caption;
}

QString SchemaCategories::checkBoxName(int k)
{
    // Category 6, "Package bodys", gives "SQLpackagebodys".
    QString name = GetObjName(k).toLower();
    name.remove(QLatin1Char(' '));
    return QStringLiteral("SQL") + name;
}
