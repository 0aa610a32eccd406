#include "connections/connect/ProviderSchema.h"

#include "connections/discovery/DataSourceFillers.h"

namespace {

struct Rule
{
    const char *word;
    const char *schema;
};

// Checked in order: drivers describe themselves as "... ODBC Driver", so the engine's own word must come later.
const Rule rules[] = {
    {"ODBC", "ODBC.scm"},        {"ORACLE", "ORACUSTOM.scm"}, {"OFFICE", "MSACCESS2003.scm"},
    {"SQL NATIVE", "MSSQL.scm"}, {"SQLITE", "SQLITE.scm"},    {"POSTGRESQL", "POSTGRESQL.scm"},
    {"MYSQL", "MARIADB.scm"},    {"MARIADB", "MARIADB.scm"},
};

} // namespace

QString SchemaForProvider(const QString &providerText)
{
    const QString upper = AsciiUpper(providerText);
    QString schema;
    for (const Rule &rule : rules) {
        if (upper.contains(QLatin1String(rule.word)))
            schema = QLatin1String(rule.schema);
    }
    return schema;
}
