#include "connections/dialogs/ObjectStatements.h"

#include "connections/SqlNames.h"
#include "foundation/text/TextFiles.h"
#include "platform/ado/SqlIdentifier.h"
#include "platform/ado/SqlLiteral.h"

#include <QRegularExpression>

namespace {
const QString DoubleQuote = QStringLiteral("\"");

// Every part in double quotes, as the statements that always quote a name write it.
QString alwaysQuoted(const QString &typed)
{
    QStringList parts;
    for (const SqlIdentifier::Part &part : SqlIdentifier::split(typed, DoubleQuote))
        parts.append(ObjectStatements::password(part.text));
    return parts.join(QLatin1Char('.'));
}

// A single quote right after a letter of a name is a letter of that name ("it's"); elsewhere it opens a text.
bool opensText(const QString &text, qsizetype i)
{
    if (text[i] != u'\'')
        return false;
    if (i == 0)
        return true;
    const QChar before = text[i - 1];
    return !(before.isLetterOrNumber() || before == u'_');
}

// The quotes a user may put around a part of a name: the SQL standard's and MySQL's.
bool isNameQuote(QChar c)
{
    return c == u'"' || c == u'`';
}

// A quote opens a quoted name or a text only where a name could start: right after a letter of a name it is
// a letter of that name too ("it's").
bool opensQuote(const QString &text, qsizetype i)
{
    if (!isNameQuote(text[i]) && text[i] != u'\'')
        return false;
    if (i == 0)
        return true;
    const QChar before = text[i - 1];
    return !(before.isLetterOrNumber() || before == u'_');
}

// Where the quote opened at i closes, a doubled quote being one letter; -1 when it stays open.
qsizetype closingQuote(const QString &text, qsizetype i)
{
    const QChar quote = text[i];
    for (qsizetype j = i + 1; j < text.size(); ++j) {
        if (text[j] != quote)
            continue;
        if (j + 1 < text.size() && text[j + 1] == quote)
            ++j;
        else
            return j;
    }
    return -1;
}

// True when every quote opened in the text is closed again.
bool quotesClosed(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (opensQuote(text, i) && (i = closingQuote(text, i)) < 0)
            return false;
    }
    return true;
}

// Where the first parenthesis outside quotes opens; -1 when there is none.
qsizetype openingParenthesis(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (opensQuote(text, i)) {
            if ((i = closingQuote(text, i)) < 0)
                return -1;
        } else if (text[i] == u'(') {
            return i;
        }
    }
    return -1;
}

// The text split at the commas outside parentheses, quoted names and texts. False when a quote or
// parenthesis is left open, or a parenthesis closes one never opened.
bool splitAtCommas(const QString &typed, QStringList &entries)
{
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        if (opensQuote(typed, i)) {
            if ((i = closingQuote(typed, i)) < 0)
                return false;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth < 0) {
            return false;
        } else if (c == u',' && depth == 0) {
            entries.append(typed.mid(start, i - start));
            start = i + 1;
        }
    }
    entries.append(typed.mid(start));
    return depth == 0;
}

QStringList splitOutsideQuotes(const QString &typed)
{
    QStringList entries;
    splitAtCommas(typed, entries);
    return entries;
}

// A name as typed, each part bare or in backquotes or double quotes (inner quotes doubled), written with the
// quote of the connection the statement will likely run on. False when the text is more than a name: an
// operator, a call, a text, an empty part, or a quote left open.
bool typedName(const QString &typed, QString &written)
{
    static const QString expressionChars = QStringLiteral("()+-*/|%=<>!:;,");
    const SqlNames names = SqlNames::current();
    const auto quoted = [&names](const QString &text) {
        if (names.quote.trimmed().isEmpty())
            return text;
        return names.quote + QString(text).replace(names.quote, names.quote + names.quote) + names.quote;
    };
    QStringList parts;
    QString bare;
    bool atPartStart = true;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        if (atPartStart && isNameQuote(c)) {
            QString text;
            qsizetype j = i + 1;
            for (; j < typed.size(); ++j) {
                if (typed[j] != c) {
                    text += typed[j];
                } else if (j + 1 < typed.size() && typed[j + 1] == c) {
                    text += c;
                    ++j;
                } else {
                    break;
                }
            }
            if (j >= typed.size() || (j + 1 < typed.size() && typed[j + 1] != u'.'))
                return false;
            parts.append(quoted(text));
            i = j;
            atPartStart = false;
            continue;
        }
        if (c == u'.') {
            if (atPartStart)
                return false;
            if (!bare.isEmpty())
                parts.append(names.part(bare));
            bare.clear();
            atPartStart = true;
            continue;
        }
        // A quote inside a bare part is a letter of it, as the server reads it.
        if (expressionChars.contains(c) || opensText(typed, i))
            return false;
        bare += c;
        atPartStart = false;
    }
    if (atPartStart)
        return false;
    if (!bare.isEmpty())
        parts.append(names.part(bare));
    written = parts.join(u'.');
    return true;
}

// A typed name with its parts quoted where they need it, whichever quote the user put around them.
QString typedOrPlainName(const QString &typed)
{
    QString written;
    return typedName(typed, written) ? written : ObjectStatements::name(typed);
}

// Outside quoted names, an operator, a call or a literal makes the entry an expression.
bool isExpression(const QString &entry)
{
    static const QString expressionChars = QStringLiteral("()+-*/|%=<>!:;");
    for (qsizetype i = 0; i < entry.size(); ++i) {
        const QChar c = entry[i];
        if (opensQuote(entry, i) && isNameQuote(c)) {
            if ((i = closingQuote(entry, i)) < 0)
                return false;
        } else if (expressionChars.contains(c) || opensText(entry, i)) {
            return true;
        }
    }
    return false;
}

// One column of an index: a name quoted where it needs it, an optional sort order, or an expression as
// typed. False for an expression that could end the statement or hide the rest of it.
bool indexColumn(const QString &entry, QString &column)
{
    static const QRegularExpression sortOrder(QStringLiteral("^(.*\\S)\\s+(ASC|DESC)$"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::DotMatchesEverythingOption);
    QString key = entry;
    QString order;
    // A sort order inside a quoted name is a letter of that name.
    if (const QRegularExpressionMatch match = sortOrder.match(entry);
        match.hasMatch() && quotesClosed(match.captured(1))) {
        key = match.captured(1);
        order = u' ' + match.captured(2).toUpper();
    }
    if (QString written; typedName(key, written)) {
        column = written + order;
        return true;
    }
    if (!isExpression(key)) {
        column = ObjectStatements::name(key) + order;
        return true;
    }
    if (key.contains(u';') || key.contains(QLatin1String("--")) || key.contains(QLatin1String("/*")))
        return false;
    column = key + order;
    return true;
}

} // namespace

const QStringList &ObjectStatements::UserRoles()
{
    static const QStringList roles{"PUBLIC",
                                   "CONNECT",
                                   "RESOURCE",
                                   "DBA",
                                   "SELECT_CATALOG_ROLE",
                                   "EXECUTE_CATALOG_ROLE",
                                   "DELETE_CATALOG_ROLE",
                                   "EXP_FULL_DATABASE",
                                   "IMP_FULL_DATABASE",
                                   "LOGSTDBY_ADMINISTRATOR",
                                   "DBFS_ROLE",
                                   "AQ_ADMINISTRATOR_ROLE",
                                   "AQ_USER_ROLE",
                                   "DATAPUMP_EXP_FULL_DATABASE",
                                   "DATAPUMP_IMP_FULL_DATABASE",
                                   "ADM_PARALLEL_EXECUTE_TASK",
                                   "GATHER_SYSTEM_STATISTICS",
                                   "JAVA_DEPLOY",
                                   "RECOVERY_CATALOG_OWNER",
                                   "SCHEDULER_ADMIN",
                                   "HS_ADMIN_SELECT_ROLE",
                                   "HS_ADMIN_EXECUTE_ROLE",
                                   "HS_ADMIN_ROLE",
                                   "GLOBAL_AQ_USER_ROLE",
                                   "OEM_ADVISOR",
                                   "OEM_MONITOR",
                                   "WM_ADMIN_ROLE",
                                   "JAVAUSERPRIV",
                                   "JAVAIDPRIV",
                                   "JAVASYSPRIV",
                                   "JAVADEBUGPRIV",
                                   "EJBCLIENT",
                                   "JMXSERVER",
                                   "JAVA_ADMIN",
                                   "XDBADMIN",
                                   "XDB_SET_INVOKER",
                                   "AUTHENTICATEDUSER",
                                   "XDB_WEBSERVICES",
                                   "XDB_WEBSERVICES_WITH_PUBLIC",
                                   "XDB_WEBSERVICES_OVER_HTTP",
                                   "ORDADMIN",
                                   "APEX_ADMINISTRATOR_ROLE",
                                   "_NEXT_USER"};
    return roles;
}

QString ObjectStatements::name(const QString &typed)
{
    // As the table designer writes it, so a column made there is found by the same name here.
    return SqlNames::current().name(typed);
}

QString ObjectStatements::nameList(const QString &typed)
{
    return SqlNames::current().nameList(typed);
}

QString ObjectStatements::password(const QString &typed)
{
    QString text = QString(typed).replace(DoubleQuote, DoubleQuote + DoubleQuote);
    // MySQL reads the double-quoted text as a string, where a backslash escapes the next letter.
    if (SqlNames::current().backslashEscapes)
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return DoubleQuote + text + DoubleQuote;
}

QString ObjectStatements::literal(const QString &text)
{
    return SqlLiteral::text(text, false);
}

bool ObjectStatements::PasswordAccepted(const QString &password, const QString &confirm)
{
    return !password.isEmpty() && password == confirm && !password.contains(QLatin1Char(' '));
}

QString ObjectStatements::CreateType(const QString &typeName, const QString &asType)
{
    return QStringLiteral("CREATE TYPE %1 AS %2;").arg(name(typeName), asType);
}

QString ObjectStatements::CreateUser(const QString &user, const QString &pwd, bool grantConnect,
                                     const QStringList &roles)
{
    const QString account = name(user);
    QString sql = QStringLiteral("CREATE USER %1 IDENTIFIED BY %2 ;").arg(account, password(pwd));
    if (grantConnect) {
        for (const QString &role : roles)
            sql += TextFiles::LineEnd + QStringLiteral("GRANT ") + name(role) + QStringLiteral(" to ") + account + u';';
    }
    return sql;
}

QString ObjectStatements::CreateSequence(const Sequence &s)
{
    const auto number = [](qint64 value) { return QString::number(value); };
    return QStringLiteral("CREATE SEQUENCE ") + name(s.name) + QStringLiteral(" INCREMENT BY ") +
           (s.decrement ? QStringLiteral("-") : QString()) + number(s.increment) + QStringLiteral(" START WITH ") +
           number(s.start) + QStringLiteral(" MAXVALUE ") + number(s.maximum) + QStringLiteral(" MINVALUE ") +
           number(s.minimum) + (s.cycle ? QStringLiteral(" CYCLE ") : QStringLiteral(" NOCYCLE ")) +
           (s.noCache ? QStringLiteral(" NOCACHE ") : QStringLiteral(" CACHE ") + number(s.cacheSize) + u' ') +
           (s.order ? QStringLiteral(" ORDER ") : QStringLiteral(" NOORDER ")) + u';';
}

QString ObjectStatements::CreateTablespace(const QString &tablespace, const QString &datafile)
{
    return QStringLiteral("CREATE TABLESPACE %1 DATAFILE %2 SIZE 10M ONLINE;").arg(name(tablespace), literal(datafile));
}

QString ObjectStatements::CreateSchema(const QString &schema, const QString &options)
{
    return QStringLiteral("CREATE SCHEMA ") + name(schema) + u' ' + options;
}

QString ObjectStatements::ChangePassword(const QString &user, const QString &pwd)
{
    const SqlNames names = SqlNames::current();
    // The tree lists an account at its host as 'user'@'host'.
    const QString account = names.family().writing.accountsAtHosts ? names.account(user.trimmed()) : alwaysQuoted(user);
    return QStringLiteral("ALTER USER ") + account + QStringLiteral(" IDENTIFIED BY ") + password(pwd) + u';';
}

QString ObjectStatements::GrantRevoke(const QString &privilege, const QString &grantee, bool grant)
{
    const SqlNames names = SqlNames::current();
    QString grantees;
    if (names.family().writing.accountsAtHosts) {
        QStringList accounts;
        for (const QString &entry : splitOutsideQuotes(grantee)) {
            if (!entry.trimmed().isEmpty())
                accounts.append(names.account(entry.trimmed()));
        }
        grantees = accounts.join(QStringLiteral(", "));
    } else {
        grantees = nameList(grantee);
    }
    if (grant)
        return QStringLiteral("GRANT ") + privilege + QStringLiteral(" TO ") + grantees;
    return QStringLiteral("REVOKE ") + privilege + QStringLiteral(" FROM ") + grantees;
}

QString ObjectStatements::CreateIndex(const QString &indexName, const QString &tableAndFields, bool bitmap,
                                      bool reverseScans)
{
    QString target;
    const qsizetype open = openingParenthesis(tableAndFields);
    const qsizetype close = tableAndFields.lastIndexOf(QLatin1Char(')'));
    if (open > 0 && close > open) {
        QStringList entries;
        if (!splitAtCommas(tableAndFields.mid(open + 1, close - open - 1), entries))
            return QString();
        QStringList columns;
        for (const QString &entry : std::as_const(entries)) {
            if (entry.trimmed().isEmpty())
                continue;
            QString column;
            if (!indexColumn(entry.trimmed(), column))
                return QString();
            columns.append(column);
        }
        target =
            typedOrPlainName(tableAndFields.left(open).trimmed()) + u'(' + columns.join(QStringLiteral(", ")) + u')';
    } else {
        target = typedOrPlainName(tableAndFields.trimmed());
    }
    return QStringLiteral("CREATE ") + (bitmap ? QStringLiteral("BITMAP") : QStringLiteral("UNIQUE")) +
           QStringLiteral(" INDEX ") + typedOrPlainName(indexName) + TextFiles::LineEnd + QStringLiteral("ON ") +
           target + TextFiles::LineEnd + (reverseScans ? QStringLiteral("ALLOW REVERSE SCANS;") : QStringLiteral(";"));
}

QString ObjectStatements::CreateTrigger(const Trigger &t)
{
    // Only the two firing times exist; anything else would put text of its own into the statement.
    const QString firing = t.firing.compare(QLatin1String("BEFORE"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("BEFORE")
                               : QStringLiteral("AFTER");
    QString sql = QStringLiteral("CREATE OR REPLACE TRIGGER ") + alwaysQuoted(t.name) + u' ' + firing;
    sql += t.onInsert ? QStringLiteral(" INSERT ") : QStringLiteral(" ");
    if (t.onInsert && t.onDelete)
        sql += QStringLiteral("OR");
    sql += t.onDelete ? QStringLiteral(" DELETE ") : QStringLiteral(" ");
    if (t.onUpdate && (t.onInsert || t.onDelete))
        sql += QStringLiteral("OR");
    if (t.onUpdate)
        sql += QStringLiteral(" UPDATE OF ") + nameList(t.updateColumns);
    return sql + QStringLiteral(" ON ") + alwaysQuoted(t.table) + QStringLiteral(" BEGIN ") + t.body +
           QStringLiteral(" END;");
}

const QStringList &ObjectStatements::ProcedureTypes()
{
    static const QStringList types{"Procedure", "Function", "View", "Materialized View", "Package", "Package body"};
    return types;
}

QString ObjectStatements::CreateProcedure(const Procedure &p)
{
    // The kind is one of the listed captions, never free text.
    const QString type = ProcedureTypes().contains(p.type) ? p.type : ProcedureTypes().front();
    QString sql = QStringLiteral("CREATE ") + (p.replace ? QStringLiteral("OR REPLACE ") : QString()) + type + u' ' +
                  name(p.name) + u' ' + TextFiles::LineEnd;
    if (p.useParams)
        sql += memoLines(p.params) + TextFiles::LineEnd;
    sql += (p.format == ProcedureFormat::BeginEnd ? QStringLiteral(" BEGIN ") : QStringLiteral(" AS ")) +
           TextFiles::LineEnd;
    sql += memoLines(p.body) + u';' + TextFiles::LineEnd;
    if (p.format != ProcedureFormat::As)
        sql += QStringLiteral(" END;");
    return sql;
}

QString ObjectStatements::CreateSynonym(bool isPublic, const QString &synonym, const QString &object)
{
    return QStringLiteral("CREATE %1 SYNONYM %2 FOR %3")
        .arg(isPublic ? QStringLiteral("PUBLIC ") : QString(), name(synonym), name(object));
}

QString ObjectStatements::CreateRole(const QString &role, RoleIdentification identification, const QString &value)
{
    const QString head = QStringLiteral("CREATE ROLE ") + name(role);
    switch (identification) {
    case RoleIdentification::NotIdentified:
        return head + QStringLiteral(" NOT IDENTIFIED");
    case RoleIdentification::Using:
        return head + QStringLiteral(" IDENTIFIED USING ") + name(value);
    case RoleIdentification::None:
    case RoleIdentification::By:
        break;
    }
    return head + QStringLiteral(" IDENTIFIED BY ") + password(value);
}

QString ObjectStatements::memoLines(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QString plain = QString(text).replace(TextFiles::LineEnd, QStringLiteral("\n"));
    if (plain.endsWith(QLatin1Char('\n')))
        plain.chop(1);
    QString out;
    for (const QString &line : plain.split(QLatin1Char('\n')))
        out += line + TextFiles::LineEnd;
    return out;
}
