#include "workbench/history/PasswordMask.h"

#include <QRegularExpression>

namespace {

const QString masked = QStringLiteral("***");

// A quoted literal (doubled quotes inside, possibly unterminated), or a bare word.
const QString quoted = QStringLiteral(R"('(?:[^']|'')*(?:'|$)|"(?:[^"]|"")*(?:"|$))");

const QRegularExpression &identifiedBy()
{
    static const QRegularExpression re(
        QStringLiteral(R"(\bIDENTIFIED\s+(?:WITH\s+\S+\s+)?BY\s+(?:VALUES\s+|PASSWORD\s+)?)") + "(" + quoted +
            QStringLiteral(R"(|[^\s;,)]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Only quoted literals: a bare word after PASSWORD is as often a column name ("select password from users").
const QRegularExpression &password()
{
    static const QRegularExpression re(QStringLiteral(R"(\bPASSWORD\s*(?:=\s*)?(?:PASSWORD\s*)?(?:\(\s*)?)") + "(" +
                                           quoted + ")",
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Both patterns need one of these words; most statements hold neither, and a scan is far cheaper than a match.
// Text beyond ASCII goes to the patterns, whose case folding also matches letters such as the long s.
bool mayHoldPassword(QStringView text)
{
    const auto wordAt = [text](qsizetype at, QLatin1String word) {
        if (at + word.size() > text.size())
            return false;
        for (qsizetype k = 1; k < word.size(); ++k) {
            const char16_t c = text[at + k].unicode();
            if ((c >= u'a' && c <= u'z' ? c - 0x20 : c) != char16_t(word[k].unicode()))
                return false;
        }
        return true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return true;
        const char16_t upper = c & ~0x20;
        if (upper == u'P' && wordAt(i, QLatin1String("PASSWORD")))
            return true;
        if (upper == u'I' && wordAt(i, QLatin1String("IDENTIFIED")))
            return true;
    }
    return false;
}

QString unquote(const QString &literal)
{
    if (literal.isEmpty() || (literal.front() != u'\'' && literal.front() != u'"'))
        return literal;
    const QChar quote = literal.front();
    QString inner = literal.mid(1);
    if (inner.endsWith(quote))
        inner.chop(1);
    return inner.replace(QString(2, quote), QString(quote));
}

QString replaceLiterals(const QString &text, const QRegularExpression &re, QStringList *secrets)
{
    QString result;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(last, match.capturedStart(1) - last);
        result += masked;
        if (secrets)
            secrets->append(unquote(match.captured(1)));
        last = match.capturedEnd(1);
    }
    if (last == 0)
        return text;
    result += QStringView(text).mid(last);
    return result;
}

} // namespace

QString PasswordMask::maskStatement(const QString &statement, QStringList *secrets)
{
    if (!mayHoldPassword(statement))
        return statement;
    const QString step = replaceLiterals(statement, identifiedBy(), secrets);
    return replaceLiterals(step, password(), secrets);
}

QString PasswordMask::maskSecrets(const QString &text, const QStringList &secrets)
{
    QString result = text;
    for (const QString &secret : secrets) {
        if (secret.size() >= 3)
            result.replace(secret, masked);
    }
    return result;
}
