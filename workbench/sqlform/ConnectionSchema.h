#pragma once

#include <QString>

// What script execution takes from the schema file of a stored connection: the statement delimiter and the
// explain-plan statements. Read from the connection's own file, so two editor tabs on different kinds of
// database each split by their own delimiter.
struct ConnectionSchema
{
    QString delimiter = QStringLiteral(";");
    // [Plan] Explain, with "%s" where the statement goes, and [Plan] View; empty when the schema has none.
    QString planExplain;
    QString planView;

    // ";" and no plan statements when the connection is not stored, names no schema or its file is missing.
    static ConnectionSchema forConnection(const QString &connectionName);
    // The same from a schema file.
    static ConnectionSchema fromFile(const QString &fileName);
};
