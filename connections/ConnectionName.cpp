/*
 * Decides whether a text can be used as a connection name and compares names without regard to
 * letter case. problem checks in a fixed order and returns only the first reason found: empty, "."
 * or "..", a blank at either end, then each character for "\", "/" or a control character.
 * validate turns that reason into a ConnectionError.
 */
#include "connections/ConnectionName.h"

#include "connections/ConnectionError.h"

QString ConnectionName::problem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("The connection name is empty.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\"%1\" cannot be used as a connection name.").arg(name);
    // front() and back() are safe here because the empty name has already returned.
    if (name.front().isSpace() || name.back().isSpace())
        return QStringLiteral("The connection name \"%1\" begins or ends with a blank.").arg(name);
    for (const QChar c : name) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('/'))
            return QStringLiteral("The connection name \"%1\" contains \"%2\".").arg(name, c);
        // Control characters would also break the line-based connection files.
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("The connection name contains a control character.");
    }
    return {};
}

void ConnectionName::validate(const QString &name)
{
    const QString reason = problem(name);
    // Only a non-empty reason throws, so a valid name returns without effect.
    if (!reason.isEmpty())
        throw ConnectionError(reason);
}

bool ConnectionName::same(const QString &a, const QString &b)
{
    // A Qt::CaseInsensitive compare, so "Prod" and "PROD" give true.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
