#include "connections/schema/SchemaCategories.h"

#include "connections/tree/TreeImages.h"
#include "foundation/settings/SelectionKind.h"

namespace {

struct Category
{
    const char *caption;
    int groupIcon;
    int itemImage;
};

// Index 0 is category 1.
const Category categories[SchemaCategories::Count] = {
    {"Functions", 165, 0},
    {"Tables", 173, 65},
    {"Table spaces", 87, 30},
    {"Triggers", 174, 163},
    {"Packages", 167, 78},
    {"Package bodys", 168, 79},
    {"Procedures", 169, 0},
    {"Users", 85, 150},
    {"Views", 21, 122},
    {"Indexes", 166, 146},
    {"Synonyms", 172, 66},
    {"Roles", 170, 137},
    {"Sequences", 171, 28},
    {"User defined", 118, 24},
    {"Events", TreeImages::EventGroup, TreeImages::Event},
    {"Foreign keys", TreeImages::ForeignKeyGroup, TreeImages::ForeignKey},
};

const Category &category(int k)
{
    return categories[(k >= 1 && k <= SchemaCategories::Count ? k : SchemaCategories::UserDefined) - 1];
}

} // namespace

QString SchemaCategories::GetObjName(int ObjIndex)
{
    return QString::fromLatin1(category(ObjIndex).caption);
}

QString SchemaCategories::GenerateName(const QString &Caption)
{
    QString s = Caption;
    if (s.startsWith(QLatin1String("SQL")))
        s.remove(0, 3);
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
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
    return caption;
}

QString SchemaCategories::checkBoxName(int k)
{
    QString name = GetObjName(k).toLower();
    name.remove(QLatin1Char(' '));
    return QStringLiteral("SQL") + name;
}
