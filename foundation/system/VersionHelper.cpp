/*
 * Reads the build's version macro and compares version texts part by part. versionParts turns a
 * text into four unsigned numbers, and IsNewerVersion compares those arrays so that the first
 * differing part decides.
 */
#include "foundation/system/VersionHelper.h"

#include <QStringList>

#include <array>

namespace {

std::array<quint32, 4> versionParts(const QString &text)
{
    std::array<quint32, 4> parts{0, 0, 0, 0};
    // Everything after the third "." belongs to the fourth part, as in "1.2.3.4.5".
    const QStringList pieces = text.split('.');
    for (int i = 0; i < 4 && i < pieces.size(); ++i) {
        // Non-numeric parts become 0: "2.x" reads as 2.0.0.0. In "1.2.3.4.5" the fourth piece is
        // "4.5", which fails toUInt and so is also 0.
        const QString piece = i == 3 ? pieces.mid(3).join('.') : pieces[i];
        bool ok = false;
        const quint32 value = piece.trimmed().toUInt(&ok);
        parts[i] = ok ? value : 0;
    }
    return parts;
}

} // namespace

QString VersionHelper::GetExeVersion()
{
    const QStringList parts = GetExeFullVersion().split('.');
    // GetExeFullVersion pads to four parts, so parts[0] and parts[1] are always there.
    return parts[0] + '.' + parts[1];
}

QString VersionHelper::GetExeFullVersion()
{
    QStringList parts = QString(TEVRANDI_VERSION).split('.', Qt::SkipEmptyParts);
    while (parts.size() < 4)
        parts.append("0");
    return parts.mid(0, 4).join('.');
}

bool VersionHelper::IsNewerVersion(const QString &current, const QString &other)
{
    const QString a = current.trimmed();
    const QString b = other.trimmed();
    if (a.isEmpty() || b.isEmpty() || a == b)
        return false;
    // std::array compares element by element: for current "1.9" and other "1.10", {1,10,0,0} >
    // {1,9,0,0}, so other is newer.
    return versionParts(b) > versionParts(a);
}
