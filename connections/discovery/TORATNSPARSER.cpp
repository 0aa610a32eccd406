/*
 * Locates a tnsnames.ora file and extracts the alias names it defines. Either constructor settles
 * TNSFILE once. parse reads the file and runs the text through namesOf, a single-pass scanner that
 * tracks comments, parenthesis depth and whether it is inside an entry's value. parseadd and
 * parsemix merge the result into a caller's list.
 */
#include "connections/discovery/TORATNSPARSER.h"

#include "foundation/settings/DataDir.h"
#include "foundation/text/TextFiles.h"

#include <QFileInfo>

namespace {

QString tnsFileIn(const QString &folder)
{
    const QString file = DataDir::FindEntry(DataDir::AddTrailingBackslash(folder), QStringLiteral("tnsnames.ora"));
    return QFileInfo(file).isFile() ? file : QString();
}

QString defaultTnsFile()
{
    const QString tnsAdmin = qEnvironmentVariable("TNS_ADMIN");
    if (!tnsAdmin.isEmpty()) {
        const QString file = tnsFileIn(tnsAdmin);
        if (!file.isEmpty())
            return file;
    }
    const QString oracleHome = qEnvironmentVariable("ORACLE_HOME");
    if (oracleHome.isEmpty())
        return {};
    QString folder = DataDir::AddTrailingBackslash(oracleHome);
    for (const QString &part : {QStringLiteral("network"), QStringLiteral("admin")})
        folder = DataDir::AddTrailingBackslash(DataDir::FindEntry(folder, part));
    return tnsFileIn(folder);
}

} // namespace

TORATNSPARSER::TORATNSPARSER()
    : TNSFILE(defaultTnsFile())
{}

TORATNSPARSER::TORATNSPARSER(const QString &Filename)
    : TNSFILE(QFileInfo(Filename).isFile() ? Filename : QString())
{}

QStringList TORATNSPARSER::namesOf(const QString &text)
{
    QStringList names;
    QString pending;
    int depth = 0;
    bool comment = false;
    // After a name's "=": its description, in parentheses or a plain value (IFILE = path) ending with its line.
    bool inValue = false;
    bool plainValue = false;
    for (const QChar c : text) {
        if (comment) {
            if (c != QLatin1Char('\n'))
                continue;
            // The newline that ends a comment is then handled like any other character, so it can
            // still end a plain value.
            comment = false;
        }
        if (c == QLatin1Char('#')) {
            comment = true;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // A stray ")" keeps the depth at zero, so the text after it is still read at the top
            // level.
            depth = qMax(0, depth - 1);
            if (depth == 0)
                inValue = false;
        } else if (depth > 0) {
            continue;
        } else if (inValue) {
            // plainValue stays false until a non-blank appears, so a line break between "=" and
            // "(" does not end the value.
            if (c == QLatin1Char('\n') && plainValue)
                inValue = false;
            else if (!c.isSpace())
                plainValue = true;
        } else if (c == QLatin1Char('=')) {
            // For example, "A, B = (D=(X=1))" adds A and B; the blanks and newlines gathered
            // before "=" are trimmed by simplified.
            for (const QString &alias : pending.split(QLatin1Char(','))) {
                const QString name = alias.simplified();
                // An alias holds no blanks; text that does is not a name.
                if (!name.isEmpty() && !name.contains(QLatin1Char(' ')))
                    names.append(name);
            }
            pending.clear();
            inValue = true;
            plainValue = false;
        } else {
            pending.append(c);
        }
    }
    return names;
}

void TORATNSPARSER::parse(QStringList &L) const
{
    // The file is checked again here; without it, L is left as it was.
    if (TNSFILE.isEmpty() || !QFileInfo(TNSFILE).isFile())
        return;
    L = namesOf(TextFiles::ReadTextFile(TNSFILE));
}

void TORATNSPARSER::parseadd(QStringList &L) const
{
    QStringList names;
    parse(names);
    L.append(names);
}

void TORATNSPARSER::parsemix(QStringList &L) const
{
    QStringList names;
    parse(names);
    // Added names count in later checks: L {"orcl"} with file names ORCL, X and x becomes {"orcl",
    // "X"}.
    for (const QString &name : names) {
        if (!L.contains(name, Qt::CaseInsensitive))
            L.append(name);
    }
}
