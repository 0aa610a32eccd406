#pragma once

#include <QString>

// Settings the table window reads; the program never writes them.
namespace TableSettings {

// True turns the row-count check before opening off.
inline const QString RecLimit = QStringLiteral("RecLimit");
// Tables with more rows than this ask before they open.
inline const QString RecLimit5 = QStringLiteral("RecLimit5");
// Quotes schema and table name of an opened table always, not only where they need it.
inline const QString InsertOwnerName = QStringLiteral("InsertOwnerName");

constexpr bool RecLimitDefault = false;
constexpr int RecLimit5Default = 5000;
constexpr bool InsertOwnerNameDefault = false;

} // namespace TableSettings
