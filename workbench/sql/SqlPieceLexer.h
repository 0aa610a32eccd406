#pragma once

#include "workbench/sql/SqlDialect.h"

#include <QStringView>

#include <array>
#include <initializer_list>

// Cuts SQL text into pieces: code, line breaks, comments, string literals and quoted identifiers, so that
// keyword searches, splitting and rewrites never look inside quotes or comments. It knows the quoting forms
// of the dialect given: doubled quotes, backslash escapes, E'...' and U&'...', dollar-quoted bodies, [names],
// `names`, nested comments, "#" comments and executable comments, whose opener and closer are comment
// pieces and whose inside is read as code. Code never holds a line break; a string, quoted identifier or
// block comment keeps its delimiters (and its prefix) and may span lines; an unclosed one runs to the end.
// Pieces are views into the text given.
class SqlPieceLexer
{
public:
    enum class Piece { Code, LineBreak, LineComment, BlockComment, String, Identifier };

    struct Token
    {
        Piece kind;
        QStringView text;
    };

    explicit SqlPieceLexer(QStringView text, const SqlDialect &dialect = SqlDialect::generic())
        : m_text(text)
        , m_dialect(dialect)
        , m_mayStartPiece(startTables[std::size_t(startTableOf(dialect))].data())
    {}

    // Where the next piece starts.
    qsizetype position() const { return m_pos; }
    // Goes on from pos, which must be the start of a piece of code or a line.
    void seek(qsizetype pos) { m_pos = pos; }
    // The pieces from here on read "\" in '...' as the session's setting now has it.
    void setBackslashEscapes(bool on) { m_dialect.backslashEscapes = on; }

    bool next(Token &token)
    {
        const qsizetype n = m_text.size();
        if (m_pos >= n)
            return false;
        const qsizetype start = m_pos;
        Toggle toggle = Toggle::None;
        const Piece kind = pieceAt(start, m_pos, toggle);
        if (toggle != Toggle::None)
            m_executable = toggle == Toggle::Opens;
        if (kind == Piece::Code) {
            m_pos = start + 1;
            // Most characters of code start nothing: the table settles them without a call.
            while (m_pos < n) {
                const char16_t c = m_text[m_pos].unicode();
                if (c < 0x80 && m_mayStartPiece[c] && startsPiece(m_pos))
                    break;
                ++m_pos;
            }
        }
        token = {kind, m_text.sliced(start, m_pos - start)};
        return true;
    }

    // A name or word character, as the end of a word that a quote or "[" may follow.
    static bool isWordChar(QChar c)
    {
        const char16_t u = c.unicode();
        if (u < 128)
            return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
                   u == u'$';
        return c.isLetterOrNumber() || c.isSurrogate();
    }

    // Where the quoted text whose inside starts at pos ends: after its closing quote, or at the end of text. A
    // doubled quote character stands for itself inside the quotes; with backslash, "\\" escapes the next one.
    static qsizetype quotedEnd(QStringView text, qsizetype pos, QChar quote, bool backslash)
    {
        const qsizetype n = text.size();
        while (pos < n) {
            const QChar c = text[pos];
            if (backslash && c == u'\\') {
                pos += 2;
                continue;
            }
            if (c == quote) {
                if (pos + 1 < n && text[pos + 1] == quote) {
                    pos += 2;
                    continue;
                }
                return pos + 1;
            }
            ++pos;
        }
        return n;
    }

private:
    // What a piece does to an executable comment.
    enum class Toggle { None, Opens, Closes };

    QChar at(qsizetype pos) const { return pos < m_text.size() ? m_text[pos] : QChar(); }
    bool afterWord(qsizetype pos) const { return pos > 0 && isWordChar(m_text[pos - 1]); }

    // The characters that startsPiece looks at further, for each set of the dialect's forms that adds some: most
    // code holds none of them.
    using StartTable = std::array<bool, 128>;
    enum StartForm { HashForm = 1, PrefixForm = 2, DollarForm = 4, BacktickForm = 8, BracketForm = 16, StarForm = 32 };
    static constexpr int startTableOf(const SqlDialect &d)
    {
        return (d.hashComments ? HashForm : 0) | (d.prefixedStrings ? PrefixForm : 0) |
               (d.dollarQuotes ? DollarForm : 0) | (d.backtickNames ? BacktickForm : 0) |
               (d.bracketNames ? BracketForm : 0) | (d.executableComments ? StarForm : 0);
    }
    static constexpr std::array<StartTable, 64> startTables = [] {
        std::array<StartTable, 64> tables{};
        for (int forms = 0; forms < 64; ++forms) {
            StartTable &starts = tables[std::size_t(forms)];
            for (const char c : {'\r', '\n', '\'', '"', '-', '/'})
                starts[std::size_t(c)] = true;
            const auto add = [&](int form, std::initializer_list<char> characters) {
                if (forms & form) {
                    for (const char c : characters)
                        starts[std::size_t(c)] = true;
                }
            };
            add(HashForm, {'#'});
            add(PrefixForm, {'E', 'e', 'U', 'u'});
            add(DollarForm, {'$'});
            add(BacktickForm, {'`'});
            add(BracketForm, {'['});
            add(StarForm, {'*'});
        }
        return tables;
    }();

    // Settles the common characters at once; the rest go to pieceAt.
    bool startsPiece(qsizetype pos) const
    {
        const char16_t c = m_text[pos].unicode();
        if (c >= 0x80 || !m_mayStartPiece[c])
            return false;
        const char16_t next = pos + 1 < m_text.size() ? m_text[pos + 1].unicode() : 0;
        switch (c) {
        case u'\r':
        case u'\n':
        case u'\'':
        case u'"':
            return true;
        case u'-':
            if (next != u'-')
                return false;
            break;
        case u'/':
            return next == u'*';
        case u'*':
            return m_executable && next == u'/';
        case u'#':
            return m_dialect.hashComments;
        case u'E':
        case u'e':
            if (next != u'\'' || !m_dialect.prefixedStrings)
                return false;
            break;
        case u'U':
        case u'u':
            if (next != u'&' || !m_dialect.prefixedStrings)
                return false;
            break;
        case u'`':
        case u'[':
        case u'$':
            break;
        default:
            return false;
        }
        qsizetype end = pos;
        Toggle toggle = Toggle::None;
        return pieceAt(pos, end, toggle) != Piece::Code;
    }

    // The kind of piece that starts at pos and, unless it is code, where it ends.
    Piece pieceAt(qsizetype pos, qsizetype &end, Toggle &toggle) const
    {
        const QChar c = m_text[pos];
        const QChar next = at(pos + 1);
        switch (c.unicode()) {
        case u'\r':
        case u'\n':
            end = pos + ((c == u'\r' && next == u'\n') ? 2 : 1);
            return Piece::LineBreak;
        case u'\'':
            end = quotedEnd(pos + 1, c, m_dialect.backslashEscapes);
            return Piece::String;
        case u'"':
            end = quotedEnd(pos + 1, c, m_dialect.doubleQuotedStrings && m_dialect.backslashEscapes);
            return m_dialect.doubleQuotedStrings ? Piece::String : Piece::Identifier;
        case u'`':
            if (!m_dialect.backtickNames)
                break;
            end = quotedEnd(pos + 1, c, false);
            return Piece::Identifier;
        case u'[':
            // After a name, ")" or "]" the bracket is a subscript, as in arr[1] or ARRAY[1].
            if (!m_dialect.bracketNames || afterWord(pos) ||
                (pos > 0 && (m_text[pos - 1] == u')' || m_text[pos - 1] == u']')))
                break;
            end = quotedEnd(pos + 1, u']', false);
            return Piece::Identifier;
        case u'$':
            if (m_dialect.dollarQuotes && !afterWord(pos) && dollarQuoted(pos, end))
                return Piece::String;
            break;
        case u'-':
            if (next == u'-') {
                const QChar after = at(pos + 2);
                if (m_dialect.dashCommentNeedsBlank && pos + 2 < m_text.size() && after.unicode() > 32 &&
                    after.unicode() != 127)
                    break;
                end = lineEnd(pos + 2);
                return Piece::LineComment;
            }
            break;
        case u'#':
            if (m_dialect.hashComments) {
                end = lineEnd(pos + 1);
                return Piece::LineComment;
            }
            break;
        case u'/':
            if (next == u'*') {
                end = blockCommentEnd(pos, toggle);
                return Piece::BlockComment;
            }
            break;
        case u'*':
            if (m_executable && next == u'/') {
                end = pos + 2;
                toggle = Toggle::Closes;
                return Piece::BlockComment;
            }
            break;
        case u'E':
        case u'e':
            if (m_dialect.prefixedStrings && next == u'\'' && !afterWord(pos)) {
                end = quotedEnd(pos + 2, u'\'', true);
                return Piece::String;
            }
            break;
        case u'U':
        case u'u':
            if (m_dialect.prefixedStrings && next == u'&' && at(pos + 2) == u'\'' && !afterWord(pos)) {
                end = quotedEnd(pos + 3, u'\'', m_dialect.backslashEscapes);
                return Piece::String;
            }
            break;
        default:
            break;
        }
        return Piece::Code;
    }

    qsizetype lineEnd(qsizetype pos) const
    {
        const qsizetype n = m_text.size();
        while (pos < n && m_text[pos] != u'\r' && m_text[pos] != u'\n')
            ++pos;
        return pos;
    }

    qsizetype quotedEnd(qsizetype pos, QChar quote, bool backslash) const
    {
        return quotedEnd(m_text, pos, quote, backslash);
    }

    // The end of the block comment opened at pos; an executable comment ends at its opener, and its "*/"
    // becomes a piece of its own.
    qsizetype blockCommentEnd(qsizetype pos, Toggle &toggle) const
    {
        const qsizetype n = m_text.size();
        if (m_dialect.executableComments && !m_executable) {
            qsizetype i = pos + 2;
            if (at(i) == u'M' && at(i + 1) == u'!')
                ++i;
            if (at(i) == u'!') {
                ++i;
                while (i < n && m_text[i].isDigit())
                    ++i;
                toggle = Toggle::Opens;
                return i;
            }
        }
        if (!m_dialect.nestedComments) {
            const qsizetype close = m_text.indexOf(u"*/", pos + 2);
            return close < 0 ? n : close + 2;
        }
        int depth = 1;
        qsizetype i = pos + 2;
        while (i < n) {
            if (m_text[i] == u'/' && at(i + 1) == u'*') {
                ++depth;
                i += 2;
            } else if (m_text[i] == u'*' && at(i + 1) == u'/') {
                i += 2;
                if (--depth == 0)
                    return i;
            } else {
                ++i;
            }
        }
        return n;
    }

    // A $tag$ ... $tag$ body opened at pos, with its end; false when no tag opens there ($1 is a parameter).
    bool dollarQuoted(qsizetype pos, qsizetype &end) const
    {
        const qsizetype n = m_text.size();
        qsizetype j = pos + 1;
        if (j < n && (m_text[j].isLetter() || m_text[j] == u'_')) {
            while (j < n && (m_text[j].isLetterOrNumber() || m_text[j] == u'_'))
                ++j;
        }
        if (j >= n || m_text[j] != u'$')
            return false;
        const QStringView tag = m_text.sliced(pos, j - pos + 1);
        const qsizetype close = m_text.indexOf(tag, j + 1);
        end = close < 0 ? n : close + tag.size();
        return true;
    }

    QStringView m_text;
    SqlDialect m_dialect;
    const bool *m_mayStartPiece;
    qsizetype m_pos = 0;
    // Inside /*! ... */: its "*/" closes it.
    bool m_executable = false;
};
