#pragma once

#include <QString>

// The kinds under which the connection tree publishes the selected object (DataDir::SetSelectedObject), one
// constant per kind, so that the tree and every command reading the selection spell them alike.
namespace SelectionKind {

inline const QString Functions = QStringLiteral("Functions");
inline const QString Tables = QStringLiteral("Tables");
inline const QString Tablespaces = QStringLiteral("Tablespaces");
inline const QString Triggers = QStringLiteral("Triggers");
inline const QString Packages = QStringLiteral("Packages");
inline const QString PackageBodies = QStringLiteral("Package Bodys");
inline const QString Procedures = QStringLiteral("Procedures");
inline const QString Users = QStringLiteral("Users");
inline const QString Views = QStringLiteral("Views");
inline const QString Indexes = QStringLiteral("Indexes");
inline const QString Synonyms = QStringLiteral("Synonyms");
inline const QString Roles = QStringLiteral("Roles");
inline const QString Sequences = QStringLiteral("Sequences");
inline const QString UserDefined = QStringLiteral("User defined");
// A column: its name under Fields, its table under Tables.
inline const QString Fields = QStringLiteral("Fields");

} // namespace SelectionKind
