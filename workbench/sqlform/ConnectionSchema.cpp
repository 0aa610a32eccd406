/*
 * Reads the statement delimiter and plan statements from the schema file that a stored connection
 * names, through SchemaFile and IniFile. Any failed step, such as an unknown connection, a
 * rejected name or a missing file, returns the defaults: ";" and empty plan statements.
 */
#include "workbench/sqlform/ConnectionSchema.h"

#include "connections/ConnectionStore.h"
#include "connections/schema/SchemaFile.h"
#include "platform/inifile/IniFile.h"

#include <QFileInfo>

ConnectionSchema ConnectionSchema::forConnection(const QString &connectionName)
{
    TConnectInfo info;
    if (connectionName.isEmpty() || !ReadConnection(ConnectionKey(connectionName), info) || info.Schema.isEmpty())
        return {};
    // A stored name that would leave the schemas folder reads as no schema.
    if (!SchemaFile::nameProblem(info.Schema).isEmpty())
        return {};
    return fromFile(SchemaFile::path(info.Schema));
}

ConnectionSchema ConnectionSchema::fromFile(const QString &fileName)
{
    ConnectionSchema schema;
    if (!QFileInfo(fileName).isFile())
        return schema;
    const IniFile file(fileName);
    const QString delimiter = file.readString(QStringLiteral("Schema"), QStringLiteral("Delimiter"), QString());
    // A blank or all-space Delimiter keeps the default ";". A set one is stored without its
    // surrounding blanks, so " GO " becomes "GO".
    if (!delimiter.trimmed().isEmpty())
        schema.delimiter = delimiter.trimmed();
    schema.planExplain = file.readString(QStringLiteral("Plan"), QStringLiteral("Explain"), QString());
    schema.planView = file.readString(QStringLiteral("Plan"), QStringLiteral("View"), QString());
    return schema;
}
