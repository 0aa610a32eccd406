/*
 * Reads and writes schema files: INI files in the schemas data folder that hold the settings of
 * the connection tree, namely a few flags, the statement delimiter, the plan statements and, per
 * category, an owner, name, source, SQL, open flag and table entry. read and write move a file's
 * values to and from Content; LoadSchema copies a file's values into the Cfg settings, and
 * fromSettings collects the same values back from the settings into a Content that write can save.
 * Keys in a file are built from each category caption's stem, settings keys from the caption
 * itself. installShipped copies the bundled schemas into the folder where they are absent.
 */
#include "connections/schema/SchemaFile.h"

#include "connections/ConnectionError.h"
#include "connections/schema/SchemaSettings.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "platform/inifile/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString key(int k, const QString &suffix)
{
    // A file key is the caption's stem plus the suffix: category 2, "Tables", gives "Table"
    // followed by the suffix.
    return SchemaCategories::GenerateName(SchemaCategories::GetObjName(k)) + suffix;
}

QString setting(int k, const QString &suffix)
{
    // A settings key is the caption itself plus the suffix: category 2 gives "Tables" followed by
    // the suffix, unlike the file key.
    return SchemaCategories::GetObjName(k) + suffix;
}

QString boolText(bool value)
{
    // Flags are written as "1" and "0"; toBool reads them back.
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The schema files bundled under ":/schemas/"; installShipped copies each one that the folder
// lacks.
const char *const shippedSchemas[] = {"SQLITE.scm", "POSTGRESQL.scm", "MARIADB.scm", "ODBC.scm"};

} // namespace

QString SchemaFile::folder()
{
    return DataDir::GetSchemasDir();
}

QString SchemaFile::path(const QString &Fname)
{
    QString name = Fname;
    // The extension is appended unless the name already ends in it in any letter case, so "SQLITE"
    // and "SQLITE" plus the extension name the same file; the full name is then looked up in the
    // folder through DataDir::FindEntry.
    if (!name.endsWith(Extension, Qt::CaseInsensitive))
        name += Extension;
    return DataDir::FindEntry(folder(), name);
}

QStringList SchemaFile::list()
{
    // Unsorted: the names come in the order the file system lists them.
    return QDir(folder()).entryList({QStringLiteral("*") + Extension}, QDir::Files, QDir::Unsorted);
}

QString SchemaFile::nameProblem(const QString &name)
{
    // The empty-or-blank check comes first, so front() and back() below never run on an empty
    // name.
    if (name.trimmed().isEmpty())
        return QStringLiteral("The schema name is empty.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\"%1\" cannot be used as a schema name.").arg(name);
    if (name.front().isSpace() || name.back().isSpace())
        return QStringLiteral("The schema name \"%1\" begins or ends with a blank.").arg(name);
    // The first slash, backslash or control character met is the one reported.
    for (const QChar c : name) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('/'))
            return QStringLiteral("The schema name \"%1\" contains \"%2\".").arg(name, c);
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("The schema name contains a control character.");
    }
    // An empty text means the name is acceptable.
    return {};
}

void SchemaFile::validateName(const QString &name)
{
    const QString reason = nameProblem(name);
    // The reason becomes the ConnectionError's message.
    if (!reason.isEmpty())
        throw ConnectionError(reason);
}

bool SchemaFile::toBool(const QString &text)
{
    bool ok = false;
    // Any integer other than 0 is true; empty or non-numeric text, such as a missing key, is
    // false.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok && value != 0;
}

SchemaFile::Content SchemaFile::read(const QString &fileName)
{
    // The file is loaded once and every value is read from that document; a missing key gives an
    // empty text, except the delimiter, which falls back to DefaultDelimiter.
    const IniDocument doc = IniFile(fileName).load();
    const auto text = [&doc](const QString &section, const QString &name, const QString &fallback = QString()) {
        return doc.readString(section, name, fallback);
    };
    Content c;
    c.tableDirect = toBool(text(SchemaSection, SchemaSettings::TableDirect));
    c.sysTables = toBool(text(SchemaSection, SchemaSettings::SysTables));
    c.procDirect = toBool(text(SchemaSection, SchemaSettings::ProcDirect));
    c.delimiter = text(SchemaSection, SchemaSettings::Delimiter, SchemaSettings::DefaultDelimiter);
    c.description = text(SchemaSection, SchemaSettings::Description);
    c.planExplain = text(PlanSection, QStringLiteral("Explain"));
    c.planView = text(PlanSection, QStringLiteral("View"));
    for (int k = 1; k <= SchemaCategories::Count; ++k) {
        // Category k fills slot k - 1, so the array follows the table of SchemaCategories.
        Category &cat = c.categories[size_t(k - 1)];
        cat.owner = text(SchemaSection, key(k, SchemaSettings::OwnerSuffix));
        cat.name = text(SchemaSection, key(k, SchemaSettings::NameSuffix));
        cat.source = text(SchemaSection, key(k, SchemaSettings::SourceSuffix));
        cat.sql = text(SchemaSection, key(k, SchemaSettings::SqlSuffix));
        cat.open = toBool(text(SchemaSection, key(k, SchemaSettings::OpenSuffix)));
        cat.table = text(SchemaSection, key(k, SchemaSettings::TableSuffix));
    }
    return c;
}

void SchemaFile::write(const QString &fileName, const Content &c)
{
    IniFile file(fileName);
    IniDocument doc = file.loadForChange();
    doc.writeString(SchemaSection, SchemaSettings::TableDirect, boolText(c.tableDirect));
    doc.writeString(SchemaSection, SchemaSettings::SysTables, boolText(c.sysTables));
    doc.writeString(SchemaSection, SchemaSettings::ProcDirect, boolText(c.procDirect));
    doc.writeString(SchemaSection, SchemaSettings::Delimiter, c.delimiter);
    doc.writeString(SchemaSection, SchemaSettings::Description, c.description);
    doc.writeString(PlanSection, QStringLiteral("Explain"), c.planExplain);
    doc.writeString(PlanSection, QStringLiteral("View"), c.planView);
    for (int k = 1; k <= SchemaCategories::Count; ++k) {
        const Category &cat = c.categories[size_t(k - 1)];
        doc.writeString(SchemaSection, key(k, SchemaSettings::OwnerSuffix), cat.owner);
        doc.writeString(SchemaSection, key(k, SchemaSettings::NameSuffix), cat.name);
        doc.writeString(SchemaSection, key(k, SchemaSettings::SourceSuffix), cat.source);
        doc.writeString(SchemaSection, key(k, SchemaSettings::SqlSuffix), cat.sql);
        doc.writeString(SchemaSection, key(k, SchemaSettings::OpenSuffix), boolText(cat.open));
        // Written only where a category has it, so that other schema files keep their lines.
        if (!cat.table.isEmpty() || doc.valueExists(SchemaSection, key(k, SchemaSettings::TableSuffix)))
            doc.writeString(SchemaSection, key(k, SchemaSettings::TableSuffix), cat.table);
    }
    // The folder is created before saving, so a file whose folder does not exist yet can still be
    // saved.
    DataDir::ForceFolder(QFileInfo(fileName).absolutePath());
    file.save(doc);
}

bool SchemaFile::LoadSchema(const QString &Fname)
{
    // Cfg::CacheOnSet is switched on before the checks, so it stays on even when the load returns
    // false.
    Cfg::CacheOnSet = true;
    const QString fileName = path(Fname);
    // An empty name is refused even though path would still give a file name made of the extension
    // alone.
    if (Fname.isEmpty() || !QFileInfo(fileName).isFile())
        return false;
    const Content c = read(fileName);
    // The name is stored as the caller gave it, not the resolved path.
    Cfg::SetString(SchemaSettings::Schema, Fname);
    Cfg::SetBool(SchemaSettings::TableDirect, c.tableDirect);
    Cfg::SetBool(SchemaSettings::ProcDirect, c.procDirect);
    Cfg::SetBool(SchemaSettings::SysTables, c.sysTables);
    Cfg::SetString(SchemaSettings::Delimiter, c.delimiter);
    Cfg::SetString(SchemaSettings::Description, c.description);
    Cfg::SetString(SchemaSettings::PlanExplain, c.planExplain);
    Cfg::SetString(SchemaSettings::PlanView, c.planView);
    for (int k = 1; k <= SchemaCategories::Count; ++k) {
        const Category &cat = c.categories[size_t(k - 1)];
        Cfg::SetString(setting(k, SchemaSettings::OwnerSuffix), cat.owner);
        Cfg::SetString(setting(k, SchemaSettings::NameSuffix), cat.name);
        Cfg::SetString(setting(k, SchemaSettings::SourceSuffix), cat.source);
        Cfg::SetBool(setting(k, SchemaSettings::OpenSuffix), cat.open);
        Cfg::SetString(setting(k, SchemaSettings::SqlSuffix), cat.sql);
        // The table entry is set for every category, even when it is empty, so no value from an
        // earlier schema remains.
        Cfg::SetString(setting(k, SchemaSettings::TableSuffix), cat.table);
    }
    return true;
}

SchemaFile::Content SchemaFile::fromSettings()
{
    Content c;
    // The defaults, false and DefaultDelimiter, match what read gives for missing keys.
    c.tableDirect = Cfg::GetBool(SchemaSettings::TableDirect, false);
    c.procDirect = Cfg::GetBool(SchemaSettings::ProcDirect, false);
    c.sysTables = Cfg::GetBool(SchemaSettings::SysTables, false);
    c.delimiter = Cfg::GetString(SchemaSettings::Delimiter, SchemaSettings::DefaultDelimiter);
    c.description = Cfg::GetString(SchemaSettings::Description);
    c.planExplain = Cfg::GetString(SchemaSettings::PlanExplain);
    c.planView = Cfg::GetString(SchemaSettings::PlanView);
    for (int k = 1; k <= SchemaCategories::Count; ++k) {
        Category &cat = c.categories[size_t(k - 1)];
        cat.owner = Cfg::GetString(setting(k, SchemaSettings::OwnerSuffix));
        cat.name = Cfg::GetString(setting(k, SchemaSettings::NameSuffix));
        cat.source = Cfg::GetString(setting(k, SchemaSettings::SourceSuffix));
        cat.open = Cfg::GetBool(setting(k, SchemaSettings::OpenSuffix), false);
        cat.sql = Cfg::GetString(setting(k, SchemaSettings::SqlSuffix));
        cat.table = Cfg::GetString(setting(k, SchemaSettings::TableSuffix));
    }
    return c;
}

void SchemaFile::installShipped()
{
    // Registers the bundled schemas resource so that the ":/schemas/" paths below resolve.
    Q_INIT_RESOURCE(schemas);
    const QString target = folder();
    // When the folder cannot be created, no schema is copied.
    if (!DataDir::ForceFolder(target))
        return;
    for (const char *name : shippedSchemas) {
        const QString fileName = QString::fromLatin1(name);
        // A file already present is never overwritten, so a schema the user has changed keeps its
        // changes.
        if (QFileInfo::exists(DataDir::FindEntry(target, fileName)))
            continue;
        const QString destination = target + fileName;
        // A copy that fails leaves the user without that one schema; the program still runs.
        if (QFile::copy(QStringLiteral(":/schemas/") + fileName, destination))
            QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}
