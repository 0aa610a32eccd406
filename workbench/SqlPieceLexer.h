#pragma once

#include <QStringView>

// Cuts SQL text into pieces: code, line breaks, comments, string literals and quoted identifiers, so that
// keyword searches and rewrites never look inside quotes or comments. Code never holds a line break; a
// string, quoted identifier or block comment keeps its delimiters and may span lines; an unclosed one runs
// to the end. Pieces are views into the text given.
class SqlPieceLexer
{
public:
    enum class Piece { Code, LineBreak, LineComment, BlockComment, String, Identifier };

    struct Token
    {
        Piece kind;
        QStringView text;
    };

    explicit SqlPieceLexer(QStringView text)
        : m_text(text)
    {}

    bool next(Token &token)
    {
        const qsizetype n = m_text.size();
        if (m_pos >= n)
            return false;
        const qsizetype start = m_pos;
        const QChar c = m_text[m_pos];
        if (c == u'\r' || c == u'\n') {
            m_pos += (c == u'\r' && m_pos + 1 < n && m_text[m_pos + 1] == u'\n') ? 2 : 1;
            token = {Piece::LineBreak, m_text.sliced(start, m_pos - start)};
            return true;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            m_pos = quotedEnd(start + 1, c);
            token = {c == u'\'' ? Piece::String : Piece::Identifier, m_text.sliced(start, m_pos - start)};
            return true;
        }
        if (startsAt(start, u"--")) {
            m_pos = start + 2;
            while (m_pos < n && m_text[m_pos] != u'\r' && m_text[m_pos] != u'\n')
                ++m_pos;
            token = {Piece::LineComment, m_text.sliced(start, m_pos - start)};
            return true;
        }
        if (startsAt(start, u"/*")) {
            const qsizetype close = m_text.indexOf(u"*/", start + 2);
            m_pos = close < 0 ? n : close + 2;
            token = {Piece::BlockComment, m_text.sliced(start, m_pos - start)};
            return true;
        }
        m_pos = start + 1;
        while (m_pos < n && !startsPiece(m_pos))
            ++m_pos;
        token = {Piece::Code, m_text.sliced(start, m_pos - start)};
        return true;
    }

private:
    bool startsAt(qsizetype pos, QStringView what) const { return m_text.sliced(pos).startsWith(what); }

    bool startsPiece(qsizetype pos) const
    {
        const QChar c = m_text[pos];
        switch (c.unicode()) {
        case u'\r':
        case u'\n':
        case u'\'':
        case u'"':
        case u'`':
            return true;
        case u'-':
            return startsAt(pos, u"--");
        case u'/':
            return startsAt(pos, u"/*");
        default:
            return false;
        }
    }

    // A doubled quote character stands for itself inside the quotes.
    qsizetype quotedEnd(qsizetype pos, QChar quote) const
    {
        const qsizetype n = m_text.size();
        while (pos < n) {
            if (m_text[pos] == quote) {
                if (pos + 1 < n && m_text[pos + 1] == quote) {
                    pos += 2;
                    continue;
                }
                return pos + 1;
            }
            ++pos;
        }
        return n;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};
