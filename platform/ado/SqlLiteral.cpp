#include "platform/ado/SqlLiteral.h"

QString SqlLiteral::text(const QString &value, bool backslashEscapes)
{
    QString out;
    out.reserve(value.size() + 2);
    appendText(out, value, backslashEscapes);
    return out;
}

void SqlLiteral::appendText(QString &out, QStringView value, bool backslashEscapes)
{
    out += QLatin1Char('\'');
    qsizetype run = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\'' || (backslashEscapes && c == u'\\')) {
            // Up to and including the character, which then goes in once more.
            out += value.sliced(run, i + 1 - run);
            run = i;
        }
    }
    out += value.sliced(run);
    out += QLatin1Char('\'');
}
