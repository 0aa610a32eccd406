#include "connections/wizards/KeyStatements.h"

#include "connections/dialogs/ObjectStatements.h"

QString KeyStatements::Statement(const Choice &c)
{
    const bool create = c.operation == Operation::Create;
    const QString op = create ? QStringLiteral(" add ") : QStringLiteral(" drop ");
    const QString table = ObjectStatements::name(c.mainTable);
    const QString key = ObjectStatements::name(c.keyName);
    const QString fields = ObjectStatements::nameList(c.field);
    switch (c.constraint) {
    case Constraint::Foreign: {
        QString body = key;
        if (create) {
            body += QStringLiteral(" FOREIGN KEY (") + fields + QStringLiteral(") REFERENCES ") +
                    ObjectStatements::name(c.refTable) + QStringLiteral(" (") + ObjectStatements::nameList(c.refField) +
                    u')';
        }
        return QStringLiteral("alter table %1 constraint %2 ").arg(table + op, body);
    }
    case Constraint::Primary:
        return QStringLiteral("alter table ") + table + op + QStringLiteral("constraint ") + key +
               (create ? QStringLiteral(" PRIMARY KEY (") + fields + u')' : QString());
    case Constraint::Unique:
        return QStringLiteral("alter table ") + table + op + QStringLiteral("constraint ") + key +
               (create ? QStringLiteral(" UNIQUE (") + fields + u')' : QString());
    case Constraint::Check:
        return QStringLiteral("alter table ") + table + op + QStringLiteral("constraint ") + key +
               (create ? QStringLiteral(" CHECK (") + c.check + u')' : QString());
    }
    return QString();
}

QString KeyStatements::NameProposal::propose(const Choice &c)
{
    switch (c.constraint) {
    case Constraint::Foreign:
        Pref = QStringLiteral("FK");
        Postf = c.refField;
        break;
    case Constraint::Primary:
        Pref = QStringLiteral("PK");
        Postf = c.field;
        break;
    case Constraint::Unique:
        Pref = QStringLiteral("UNQ");
        break;
    case Constraint::Check:
        Pref = QStringLiteral("CHK");
        break;
    }
    return Pref + u'_' + c.mainTable + u'_' + Postf;
}
