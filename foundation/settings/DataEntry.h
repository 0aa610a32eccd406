#pragma once

#include <QString>

// The one spelling of each entry of the data folder. Readers look entries up through DataDir::FindEntry,
// which also finds them when an older copy spells them in another letter case.
namespace DataEntry {

inline const QString Languages = QStringLiteral("Languages");
inline const QString Schemas = QStringLiteral("schemas");
inline const QString Skins = QStringLiteral("Skins");
inline const QString Plugins = QStringLiteral("plugins");
inline const QString Templates = QStringLiteral("templates");
inline const QString Reports = QStringLiteral("reports");
inline const QString Downloads = QStringLiteral("Downloads");
inline const QString Data = QStringLiteral("data");
inline const QString TemplateList = QStringLiteral("Template.lst");
inline const QString ModuleList = QStringLiteral("Modules.lst");
inline const QString FieldFile = QStringLiteral("field.qel");

} // namespace DataEntry
