/*
 * Builds the constraint wizard's ALTER TABLE text from a Choice and proposes a constraint name for
 * it. Statement quotes the table, the constraint name and the field lists through ObjectStatements
 * and adds the constraint body only when creating. NameProposal::propose picks a prefix and suffix
 * by constraint kind and joins them with the table's last name part into one identifier.
 */
#include "connections/wizards/KeyStatements.h"

#include "connections/SqlNames.h"
#include "connections/dialogs/ObjectStatements.h"

namespace {

// A proposed name is one identifier that needs no quotes: the table's own name without its owner, and
// anything but letters, digits and "_" turned into "_".
QString identifierPart(const QString &typed, bool lastPartOnly)
{
    // Splitting on the current identifier quote keeps only the last part of an owner-qualified
    // name, so only the table's own name is left. Each other character then becomes "_", e.g.
    // Order Lines gives Order_Lines.
    QString text = typed.trimmed();
    if (lastPartOnly) {
        const QList<SqlIdentifier::Part> parts = SqlIdentifier::split(text, SqlNames::current().quote);
        if (!parts.isEmpty())
            text = parts.back().text;
    }
    for (QChar &c : text) {
        if (!c.isLetterOrNumber() && c != u'_')
            c = u'_';
    }
    return text;
}

} // namespace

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
        // When dropping, body is just the key name. %1 carries the table and the add or drop word
        // together.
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
        // Unique and check proposals set no suffix, so Postf keeps what the previous proposal of
        // this object left, or stays empty on the first call.
        break;
    case Constraint::Check:
        Pref = QStringLiteral("CHK");
        break;
    }
    // Example: a primary key on field ID of dbo.Orders gives PK_Orders_ID. A suffix "ID, Code"
    // gives ID__Code.
    return Pref + u'_' + identifierPart(c.mainTable, true) + u'_' + identifierPart(Postf, false);
}
