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
