#include "transfer/import/ImportQuoting.h"

#include "foundation/text/StrUtils.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/SqlIdentifier.h"
#include "platform/ado/SqlLiteral.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADODataSet.h"
#include "platform/ado/TADOQuery.h"

#include <algorithm>
#include <exception>

namespace {

// Beyond this many digits a number may come back changed from an engine that keeps it as a double.
constexpr int MaxCanonicalDigits = 15;

// Whole numbers of up to this many digits fit 64 bits whatever they are.
constexpr int SafeIntegerDigits = 18;
// A plain decimal with up to this many digits before the point is a finite double.
constexpr int FiniteDoubleDigits = 300;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Digits with an optional sign and fraction: the form the number parser gives back unchanged, so it needs no
// parse of its own.
bool isPlainDecimal(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = n > 0 && (text.at(0) == u'-' || text.at(0) == u'+') ? 1 : 0;
    const qsizetype start = i;
    while (i < n && isDigit(text.at(i)))
        ++i;
    if (i == start || i - start > FiniteDoubleDigits)
        return false;
    if (i < n && text.at(i) == u'.') {
        const qsizetype point = ++i;
        while (i < n && isDigit(text.at(i)))
            ++i;
        if (i == point)
            return false;
    }
    return i == n;
}

// TRUE or FALSE for the words of a Boolean; nothing for other text.
const char16_t *booleanWord(QStringView text)
{
    static const char16_t *const yes[] = {u"true", u"t", u"1", u"yes", u"y", u"on"};
    static const char16_t *const no[] = {u"false", u"f", u"0", u"no", u"n", u"off"};
    const QStringView word = text.trimmed();
    for (const char16_t *w : yes)
        if (word.compare(QStringView(w), Qt::CaseInsensitive) == 0)
            return u"TRUE";
    for (const char16_t *w : no)
        if (word.compare(QStringView(w), Qt::CaseInsensitive) == 0)
            return u"FALSE";
    return nullptr;
}

bool isHexBytes(QStringView text)
{
    if (text.size() % 2 != 0)
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); });
}

} // namespace

ImportQuoting ImportQuoting::of(TADOConnection *connection)
{
    ImportQuoting quoting;
    if (connection && connection->connected()) {
        quoting.quote = connection->identifierQuote();
        quoting.backslashEscapes = connection->backslashEscapes();
        quoting.connection = connection;
        const SqlWritingRules &writing = connection->driverFamily().writing;
        quoting.byteaHex = writing.escapedHexBytes;
        quoting.beginTransaction = QString::fromLatin1(writing.beginTransaction);
    }
    return quoting;
}

QString ImportQuoting::inTransaction(const QString &script) const
{
    if (beginTransaction.isEmpty() || script.isEmpty())
        return script;
    return beginTransaction + QLatin1Char('\n') + script + QLatin1Char('\n') + Commit;
}

QString ImportQuoting::name(const QString &text) const
{
    const QString doubleQuote = QStringLiteral("\"");
    if (quote != doubleQuote && !quote.trimmed().isEmpty() && text.size() >= 2 && text.startsWith(doubleQuote) &&
        text.endsWith(doubleQuote)) {
        QString inner = text.mid(1, text.size() - 2).replace(QStringLiteral("\"\""), doubleQuote);
        return quote + inner.replace(quote, quote + quote) + quote;
    }
    // Unquoted names are left to the server's own folding, so a header "Price" still finds a column price.
    return SqlIdentifier::quote(text, quote, SqlIdentifier::Folding::None);
}

QString ImportQuoting::columnKey(const QString &caption)
{
    QString key = caption.trimmed();
    if (key.size() >= 2 && key.startsWith(u'"') && key.endsWith(u'"'))
        key = key.mid(1, key.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return key.toLower();
}

ImportColumnKind ImportQuoting::kindOfType(const QString &typeName)
{
    const QString type = typeName.toUpper();
    if (type.isEmpty())
        return ImportColumnKind::Unknown;
    if (type.contains(QLatin1String("BOOL")))
        return ImportColumnKind::Boolean;
    for (const char *bytes : {"BLOB", "BYTEA", "BINARY"}) {
        if (type.contains(QLatin1String(bytes)))
            return ImportColumnKind::Bytes;
    }
    // The order matters: "INTERVAL" and "POINT" hold "INT", "DATETIME" holds "TIME".
    for (const char *other :
         {"INTERVAL", "POINT", "DATE", "TIME", "BOOL", "BIT", "BLOB", "BYTEA", "BINARY", "UUID", "GUID", "YEAR"}) {
        if (type.contains(QLatin1String(other)))
            return ImportColumnKind::Other;
    }
    for (const char *number : {"INT", "DEC", "NUMERIC", "NUMBER", "REAL", "FLOAT", "DOUBLE", "MONEY", "SERIAL"}) {
        if (type.contains(QLatin1String(number)))
            return ImportColumnKind::Number;
    }
    return ImportColumnKind::Text;
}

QHash<QString, ImportColumnKind> ImportQuoting::columnKinds(const QString &table) const
{
    QHash<QString, ImportColumnKind> kinds;
    if (!connection || !connection->connected() || table.trimmed().isEmpty())
        return kinds;
    const QList<SqlIdentifier::Part> parts = SqlIdentifier::split(table.trimmed(), connection->identifierQuote());
    if (parts.isEmpty())
        return kinds;
    const QString name = parts.back().text;
    const QString owner = parts.size() > 1 ? parts[parts.size() - 2].text : QString();
    try {
        TADODataSet rows;
        connection->OpenSchema(TSchemaInfo::siColumns, {QString(), owner, name}, rows);
        const TField *tableName = rows.fieldByName(QStringLiteral("TABLE_NAME"));
        const TField *column = rows.fieldByName(QStringLiteral("COLUMN_NAME"));
        const TField *type = rows.fieldByName(QStringLiteral("TYPE_NAME"));
        QString found;
        for (rows.first(); !rows.eof(); rows.next()) {
            // The name restriction is a pattern ("_" matches any letter): only the table itself counts.
            if (tableName->asString().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            found = tableName->asString();
            kinds.insert(column->asString().toLower(), kindOfType(type->asString()));
        }
        if (!found.isEmpty() && connection->driverFamily().kind == OdbcDriverFamily::Kind::MySQL)
            markMysqlBooleans(kinds, owner, found);
    } catch (const std::exception &) {
        // A catalogue the driver cannot give leaves the columns unknown; the canonical-number rule still holds.
        kinds.clear();
    }
    return kinds;
}

void ImportQuoting::markMysqlBooleans(QHash<QString, ImportColumnKind> &kinds, const QString &owner,
                                      const QString &table) const
{
    // MariaDB's BOOLEAN is a TINYINT(1), which its driver's catalogue gives as any TINYINT: the column's own type
    // tells it apart.
    TADOQuery types;
    types.setConnection(connection);
    types.setSql(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = %1 AND "
                                "TABLE_NAME = ? AND COLUMN_TYPE LIKE 'tinyint(1)%'")
                     .arg(owner.isEmpty() ? QStringLiteral("DATABASE()") : QStringLiteral("?")));
    if (!owner.isEmpty())
        types.parameters().createParameter(QStringLiteral("owner"), TFieldType::ftWideString,
                                           TParameterDirection::pdInput, int(owner.size()), owner);
    types.parameters().createParameter(QStringLiteral("table"), TFieldType::ftWideString, TParameterDirection::pdInput,
                                       int(table.size()), table);
    types.open();
    for (; !types.eof(); types.next()) {
        const auto kind = kinds.find(types.fields(0)->asString().toLower());
        if (kind != kinds.end() && *kind == ImportColumnKind::Number)
            *kind = ImportColumnKind::Boolean;
    }
}

bool ImportQuoting::isCanonicalNumber(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = n > 0 && text.at(0) == u'-' ? 1 : 0;
    const qsizetype start = i;
    while (i < n && isDigit(text.at(i)))
        ++i;
    const qsizetype integerDigits = i - start;
    if (integerDigits == 0 || (integerDigits > 1 && text.at(start) == u'0'))
        return false;
    qsizetype fractionDigits = 0;
    if (i < n && text.at(i) == u'.') {
        ++i;
        while (i < n && isDigit(text.at(i))) {
            ++i;
            ++fractionDigits;
        }
        if (fractionDigits == 0 || text.at(n - 1) == u'0')
            return false;
    }
    if (i != n)
        return false;
    if (fractionDigits == 0) {
        // Whole numbers are exact in every engine within 64 bits.
        if (integerDigits <= SafeIntegerDigits)
            return true;
        bool ok = false;
        (void)text.toLongLong(&ok);
        return ok;
    }
    return integerDigits + fractionDigits <= MaxCanonicalDigits;
}

QString ImportQuoting::literal(const Value &value, ImportColumnKind kind, bool nullForEmpty, bool filter) const
{
    QString out;
    appendLiteral(out, value, kind, nullForEmpty, filter);
    return out;
}

void ImportQuoting::appendLiteral(QString &out, const Value &value, ImportColumnKind kind, bool nullForEmpty,
                                  bool filter) const
{
    const qsizetype start = out.size();
    out.resize(start + literalRoom(value.text));
    QChar *const begin = out.data();
    out.resize(writeLiteral(begin + start, value.text, value.isString, kind, nullForEmpty, filter) - begin);
}

qsizetype ImportQuoting::literalRoom(QStringView text)
{
    // FALSE is the longest literal of a short text; nothing else grows beyond the quoted text.
    return std::max<qsizetype>(SqlLiteral::textRoom(text), 5);
}

QChar *ImportQuoting::writeLiteral(QChar *at, QStringView text, bool isString, ImportColumnKind kind, bool nullForEmpty,
                                   bool filter) const
{
    const auto put = [&at](QStringView part) {
        std::copy(part.begin(), part.end(), at);
        return at + part.size();
    };
    QString filtered;
    if (filter) {
        filtered = text.toString().remove(QLatin1Char(';')).remove(QLatin1Char('\''));
        text = filtered;
    }
    if (text.isEmpty()) {
        const bool null = nullForEmpty || (kind != ImportColumnKind::Text && kind != ImportColumnKind::Unknown);
        return put(null ? u"NULL" : u"''");
    }
    if (kind == ImportColumnKind::Boolean) {
        if (const char16_t *word = booleanWord(text))
            return put(QStringView(word));
    }
    if (kind == ImportColumnKind::Bytes && isHexBytes(text)) {
        at = put(byteaHex ? u"'\\x" : u"X'");
        at = put(text);
        return put(u"'");
    }
    if (!isString) {
        // Most numbers of a file are canonical: they need no closer look.
        if (kind != ImportColumnKind::Text && kind != ImportColumnKind::Other && isCanonicalNumber(text))
            return put(text);
        if (kind == ImportColumnKind::Number) {
            if (isPlainDecimal(text))
                return put(text);
            // Numbers in any form the program reads (a decimal comma of the locale included) go in unquoted; their
            // C form is never longer than the text.
            const QString number = StrUtils::ToSQLValue(text.toString(), false, false);
            if (!number.startsWith(u'\'') && number.size() <= text.size())
                return put(number);
        }
    }
    return SqlLiteral::writeText(at, text, backslashEscapes);
}
