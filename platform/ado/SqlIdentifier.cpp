/*
 * Builds SQL names from qualified names. split walks the name one character at a time into parts
 * at dots that lie outside quotes. needsQuotes decides whether a bare part would read back as
 * written: it must be ASCII letters, underscores and non-leading digits, match the server's case
 * folding and not be a reserved word. quote and quotePart wrap only the parts that need it,
 * doubling any quote inside them. The reserved-word set is built once, on its first use.
 */
#include "platform/ado/SqlIdentifier.h"

#include <QSet>
#include <QStringList>

namespace {

const QSet<QString> &reservedWords()
{
    // The words a bare name may not be on one of the servers we know: the SQL core's, MariaDB's and MySQL's
    // reserved words (a table or column of that name is refused unquoted) and PostgreSQL's reserved and
    // type or function names. Quoting such a name on a server that would have taken it bare does no harm:
    // the quoted name is the same name there.
    static const QSet<QString> words = [] {
        const QString list = QStringLiteral(
            "ACCESSIBLE ADD ALL ALTER ANALYSE ANALYZE AND ANY ARRAY AS ASC ASENSITIVE ASYMMETRIC AUTHORIZATION "
            "BEFORE BETWEEN BIGINT BINARY BLOB BOTH BY CALL CASCADE CASE CAST CHANGE CHAR CHARACTER CHECK "
            "COLLATE COLLATION COLUMN CONCURRENTLY CONDITION CONSTRAINT CONTINUE CONVERT CREATE CROSS "
            "CURRENT_CATALOG CURRENT_DATE CURRENT_ROLE CURRENT_SCHEMA CURRENT_TIME CURRENT_TIMESTAMP "
            "CURRENT_USER CURSOR DATABASES DAY_HOUR DAY_MICROSECOND DAY_MINUTE DAY_SECOND DEC DECIMAL DECLARE "
            "DEFAULT DEFERRABLE DELAYED DELETE DELETE_DOMAIN_ID DESC DESCRIBE DETERMINISTIC DISTINCT DISTINCTROW "
            "DIV DO DOUBLE DO_DOMAIN_IDS DROP DUAL EACH ELSE ELSEIF ENCLOSED END ESCAPED EXCEPT EXISTS EXIT "
            "EXPLAIN FALSE FETCH FLOAT FLOAT4 FLOAT8 FOR FORCE FOREIGN FREEZE FROM FULL FULLTEXT GRANT GROUP "
            "HAVING HIGH_PRIORITY HOUR_MICROSECOND HOUR_MINUTE HOUR_SECOND IF IGNORE IGNORE_DOMAIN_IDS ILIKE IN "
            "INDEX INFILE INITIALLY INNER INOUT INSENSITIVE INSERT INT INT1 INT2 INT3 INT4 INT8 INTEGER "
            "INTERSECT INTERVAL INTO IS ISNULL ITERATE JOIN KEY KEYS KILL LATERAL LEADING LEAVE LEFT LIKE LIMIT "
            "LINEAR LINES LOAD LOCALTIME LOCALTIMESTAMP LOCK LONG LONGBLOB LONGTEXT LOOP LOW_PRIORITY "
            "MASTER_DEMOTE_TO_REPLICA MASTER_DEMOTE_TO_SLAVE MASTER_SSL_VERIFY_SERVER_CERT MATCH MAXVALUE "
            "MEDIUMBLOB MEDIUMINT MEDIUMTEXT MIDDLEINT MINUTE_MICROSECOND MINUTE_SECOND MOD MODIFIES NATURAL NOT "
            "NOTNULL NO_WRITE_TO_BINLOG NULL NUMERIC OFFSET ON ONLY OPTIMIZE OPTIONALLY OR ORDER OUT OUTER "
            "OUTFILE OVER OVERLAPS PAGE_CHECKSUM PARSE_VCOL_EXPR PARTITION PLACING PORTION PRECISION PRIMARY "
            "PROCEDURE PURGE RANGE READ READS READ_WRITE REAL RECURSIVE REFERENCES REF_SYSTEM_ID REGEXP RELEASE "
            "RENAME REPEAT REPLACE REQUIRE RESIGNAL RESTRICT RETURN RETURNING REVOKE RIGHT RLIKE ROW ROWS "
            "ROW_NUMBER SCHEMAS SECOND_MICROSECOND SELECT SENSITIVE SEPARATOR SESSION_USER SET SHOW SIGNAL "
            "SIMILAR SMALLINT SOME SPATIAL SPECIFIC SQL SQLEXCEPTION SQLSTATE SQLWARNING SQL_BIG_RESULT "
            "SQL_CALC_FOUND_ROWS SQL_SMALL_RESULT SSL STARTING STATS_AUTO_RECALC STATS_PERSISTENT "
            "STATS_SAMPLE_PAGES STRAIGHT_JOIN SYMMETRIC TABLE TABLESAMPLE TERMINATED THEN TINYBLOB TINYINT "
            "TINYTEXT TO TRAILING TRIGGER TRUE UNDO UNION UNIQUE UNLOCK UNSIGNED UPDATE USAGE USE USER USING "
            "UTC_DATE UTC_TIME UTC_TIMESTAMP VALUES VARBINARY VARCHAR VARCHARACTER VARIADIC VARYING VERBOSE VIEW "
            "WHEN WHERE WHILE WINDOW WITH WRITE XOR YEAR_MONTH ZEROFILL");
        // Any run of blanks splits into words here, so the layout of the list does not matter.
        const QStringList split = list.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return QSet<QString>(split.cbegin(), split.cend());
    }();
    return words;
}

} // namespace

QList<SqlIdentifier::Part> SqlIdentifier::split(const QString &qualifiedName, const QString &quote)
{
    QList<Part> parts;
    // Only the quote's first character is used. An empty quote or a single blank leaves q null, so
    // nothing opens quoting and only dots split. With a double-quote quote, a."b.c" gives {a,
    // bare} and {b.c, quoted}.
    const QChar q = quote.isEmpty() || quote == QLatin1String(" ") ? QChar() : quote[0];
    Part current;
    bool inQuotes = false;
    bool atPartStart = true;
    for (qsizetype i = 0; i < qualifiedName.size(); ++i) {
        const QChar c = qualifiedName[i];
        if (inQuotes) {
            if (c != q) {
                current.text += c;
            } else if (i + 1 < qualifiedName.size() && qualifiedName[i + 1] == q) {
                current.text += q;
                ++i;
            } else {
                // Characters after the closing quote and before the next dot join the same part as
                // bare text: "a"b gives ab, still marked quoted.
                inQuotes = false;
            }
        } else if (!q.isNull() && c == q && atPartStart) {
            // Only a quote that opens a part quotes it: one inside a bare name is a letter of that name.
            inQuotes = true;
            current.quoted = true;
        } else if (c == QLatin1Char('.')) {
            // Empty parts are kept. ".x" gives an empty part and then x, and the continue keeps
            // atPartStart set for the next character.
            parts.append(current);
            current = Part();
            atPartStart = true;
            continue;
        } else {
            current.text += c;
        }
        atPartStart = false;
    }
    // The last part is always appended, so empty input gives one empty part and a trailing dot
    // gives an empty last part.
    parts.append(current);
    return parts;
}

bool SqlIdentifier::needsQuotes(const QString &part, Folding folding)
{
    // An empty name can only be written quoted.
    if (part.isEmpty())
        return true;
    for (qsizetype i = 0; i < part.size(); ++i) {
        const char16_t c = part[i].unicode();
        // Only ASCII counts as a letter, so any other character forces quotes.
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!(letter || (digit && i > 0)))
            return true;
        // A server that folds unquoted names would change this letter. With Lower folding, Name
        // needs quotes but name does not.
        if (folding == Folding::Lower && c >= 'A' && c <= 'Z')
            return true;
        if (folding == Folding::Upper && c >= 'a' && c <= 'z')
            return true;
    }
    // The check ignores case, so select is caught as SELECT.
    return reservedWords().contains(part.toUpper());
}

QString SqlIdentifier::quote(const QString &qualifiedName, const QString &quote, Folding folding)
{
    // This covers both an empty quote and " ", the form used when the driver has none.
    if (quote.trimmed().isEmpty())
        return qualifiedName;
    QStringList out;
    for (const Part &part : split(qualifiedName, quote)) {
        // A part written quoted stays quoted even when it could go bare, so it reads back exactly
        // as given.
        if (part.quoted || needsQuotes(part.text, folding)) {
            QString text = part.text;
            // Inner quotes are doubled with the whole quote string, though split looked only at
            // its first character.
            text.replace(quote, quote + quote);
            out.append(quote + text + quote);
        } else {
            out.append(part.text);
        }
    }
    return out.join(QLatin1Char('.'));
}

QString SqlIdentifier::quotePart(const QString &part, const QString &quote, Folding folding)
{
    // The part is not split, so a dot in it counts as a character that forces quotes.
    if (quote.trimmed().isEmpty() || !needsQuotes(part, folding))
        return part;
    QString text = part;
    text.replace(quote, quote + quote);
    return quote + text + quote;
}
