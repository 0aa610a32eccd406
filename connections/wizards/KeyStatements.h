#pragma once

// The one ALTER TABLE statement of the constraint wizard, and the constraint name it proposes.

#include <QString>

class KeyStatements
{
public:
    KeyStatements() = delete;

    enum class Operation { Create, Drop };
    enum class Constraint { Primary, Foreign, Check, Unique };

    // The wizard's inputs with their defaults.
    struct Choice
    {
        Operation operation = Operation::Create;
        Constraint constraint = Constraint::Primary;
        QString mainTable = QStringLiteral("temp");
        QString field = QStringLiteral("ID");
        QString refTable = QStringLiteral("temp");
        QString refField = QStringLiteral("tempID");
        QString check = QStringLiteral("SUM > 0");
        QString keyName = QStringLiteral("temp");
    };

    // Adds the constraint with its body, or drops it by name. Tables and the constraint name are quoted part
    // by part, field lists name by name; the check condition is an expression and goes out as typed.
    static QString Statement(const Choice &choice);

    // Prefix and suffix of proposed names; they live as long as the wizard, so unique and check proposals
    // keep the suffix of the last key or foreign key proposal.
    struct NameProposal
    {
        QString Pref;
        QString Postf;
        QString propose(const Choice &choice);
    };
};
