/*
 * Writes single-quoted SQL literals. text and appendText both delegate to writeText, which doubles
 * each quote, and each backslash when asked, into room that textRoom sizes for the worst case.
 */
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
    // Written in place: scripts append millions of literals.
    const qsizetype start = out.size();
    // The string is grown to the worst case, written, then shrunk to where writing ended. For
    // it's, the room is 10, the literal 'it''s' takes 7, and out ends at start + 7.
    out.resize(start + textRoom(value));
    // data() is taken after the resize because the resize may move the buffer.
    QChar *const begin = out.data();
    out.resize(writeText(begin + start, value, backslashEscapes) - begin);
}

QChar *SqlLiteral::writeText(QChar *at, QStringView value, bool backslashEscapes)
{
    *at++ = QLatin1Char('\'');
    for (const QChar c : value) {
        if (c == u'\'' || (backslashEscapes && c == u'\\'))
            *at++ = c;
        *at++ = c;
    }
    *at++ = QLatin1Char('\'');
    return at;
}
