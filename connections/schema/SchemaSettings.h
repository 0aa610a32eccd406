#pragma once

#include <QString>

// Names of the settings a schema file is copied into. Per-category settings are the caption followed by one
// of the suffixes ("Tables_sql").
namespace SchemaSettings {

inline const QString Schema = QStringLiteral("Schema");
inline const QString TableDirect = QStringLiteral("TableDirect");
inline const QString ProcDirect = QStringLiteral("ProcDirect");
inline const QString SysTables = QStringLiteral("SysTables");
inline const QString Delimiter = QStringLiteral("Delimiter");
inline const QString Description = QStringLiteral("Description");
inline const QString PlanExplain = QStringLiteral("Plan_Explain");
inline const QString PlanView = QStringLiteral("Plan_View");

inline const QString OwnerSuffix = QStringLiteral("_owner");
inline const QString NameSuffix = QStringLiteral("_name");
inline const QString SourceSuffix = QStringLiteral("_source");
inline const QString SqlSuffix = QStringLiteral("_sql");
inline const QString OpenSuffix = QStringLiteral("_open");
// The column naming the table an object belongs to, where the server drops or alters it through its table
// (a PostgreSQL trigger); absent in most schemas.
inline const QString TableSuffix = QStringLiteral("_table");

inline const QString DefaultDelimiter = QStringLiteral(";");

} // namespace SchemaSettings
