#include "workbench/sqlform/ScriptSplitter.h"

#include "workbench/SqlPieceLexer.h"
#include "workbench/TSQLParser.h"

#include <array>
#include <cstdint>

namespace {

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

constexpr std::array<bool, 128> asciiWordChars = [] {
    std::array<bool, 128> word{};
    for (int c = 0; c < 128; ++c)
        word[std::size_t(c)] = QChar::isLetterOrNumber(char32_t(c)) || c == '_' || c == '$' || c == '#';
    return word;
}();

inline bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 ? asciiWordChars[u] : c.isLetterOrNumber();
}

// What the code reader does with a character.
enum class CodeChar : std::uint8_t { Blank, WordStart, Digit, Other };

constexpr std::array<CodeChar, 128> asciiCodeChars = [] {
    std::array<CodeChar, 128> kinds{};
    for (int c = 0; c < 128; ++c) {
        if (c == ' ' || (c >= '\t' && c <= '\r'))
            kinds[std::size_t(c)] = CodeChar::Blank;
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
            kinds[std::size_t(c)] = CodeChar::WordStart;
        else if (c >= '0' && c <= '9')
            kinds[std::size_t(c)] = CodeChar::Digit;
        else
            kinds[std::size_t(c)] = CodeChar::Other;
    }
    return kinds;
}();

inline CodeChar codeCharOf(QChar c)
{
    if (c.unicode() < 128)
        return asciiCodeChars[c.unicode()];
    return c.isSpace()      ? CodeChar::Blank
           : isWordStart(c) ? CodeChar::WordStart
           : c.isDigit()    ? CodeChar::Digit
                            : CodeChar::Other;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\f' || c == u'\v';
}

bool misreadByQuoteOnlyDriver(QStringView name)
{
    for (const QChar c : name.sliced(1)) {
        if (c == u';' || c == u'?' || c == u'\'' || c == u'"')
            return true;
    }
    return false;
}

bool sameWord(QStringView word, QLatin1StringView keyword)
{
    // Case folding keeps the length, and an ASCII first letter settles most words before the full comparison.
    if (word.size() != keyword.size())
        return false;
    const char16_t first = word.isEmpty() ? 0 : word.front().unicode();
    if (first != 0 && first < 0x80 && (first | 0x20) != (char16_t(keyword.front().unicode()) | 0x20))
        return false;
    return word.compare(keyword, Qt::CaseInsensitive) == 0;
}

class Splitter
{
public:
    Splitter(QStringView text, const QString &delimiter, const SqlDialect &dialect)
        : m_text(text)
        , m_delimiter(delimiter.trimmed().isEmpty() ? delimiter : delimiter.trimmed())
        , m_lineDelimiter(ScriptSplitter::isLineDelimiter(delimiter))
        , m_cutsInCode(!m_lineDelimiter && !m_delimiter.isEmpty())
        , m_delimiterFirst(m_delimiter.isEmpty() ? u'\0' : m_delimiter.front().unicode())
        , m_dialect(dialect)
        , m_scriptDelimiter(m_delimiter)
        , m_delimiterInWords(delimiterInWords())
    {
        // A delimiter such as "$$" wins over a dollar quote.
        if (m_delimiter.contains(u'$') && m_dialect.dollarQuotes) {
            m_dialect.dollarQuotes = false;
            m_ownDialect = true;
        }
    }

    QList<ScriptRange> run()
    {
        SqlPieceLexer lexer(m_text, m_dialect);
        SqlPieceLexer::Token token;
        bool lineStart = true;
        for (;;) {
            if (lineStart && m_copyDataNext) {
                const qsizetype next = copyDataEnd(lexer.position());
                lexer.seek(next);
                if (!m_content)
                    m_pieceStart = next;
                m_copyDataNext = false;
                continue;
            }
            if (lineStart && m_dialect.delimiterCommand && !m_content && !m_delimiter.isEmpty()) {
                const qsizetype next = delimiterCommandEnd(lexer.position());
                if (next >= 0) {
                    cut(lexer.position());
                    lexer.seek(next);
                    m_pieceStart = next;
                    continue;
                }
            }
            if (lineStart && m_dialect.clientCommandLines && !m_content) {
                const qsizetype next = clientCommandEnd(lexer.position());
                if (next >= 0) {
                    lexer.seek(next);
                    continue;
                }
            }
            if (lineStart && m_lineDelimiter && m_depth == 0 && !m_delimiter.isEmpty()) {
                const qsizetype next = delimiterLineEnd(lexer.position());
                if (next >= 0) {
                    cut(lexer.position());
                    lexer.seek(next);
                    m_pieceStart = next;
                    continue;
                }
            }
            const qsizetype start = lexer.position();
            if (!lexer.next(token))
                break;
            lineStart = false;
            switch (token.kind) {
            case SqlPieceLexer::Piece::LineBreak:
                lineStart = token.text.back() == u'\n';
                break;
            case SqlPieceLexer::Piece::LineComment:
            case SqlPieceLexer::Piece::BlockComment:
                m_plain = false;
                break;
            case SqlPieceLexer::Piece::Identifier:
                // A driver that knows only '...' and "..." may misread a [name] or `name`: the statement is read.
                if (token.text.front() != u'"' && misreadByQuoteOnlyDriver(token.text))
                    m_plain = false;
                [[fallthrough]];
            case SqlPieceLexer::Piece::String:
                m_content = true;
                m_keywords.quoted();
                if (m_trimmedStart < 0)
                    m_trimmedStart = start;
                m_trimmedEnd = lexer.position();
                m_lastSemicolon = false;
                break;
            case SqlPieceLexer::Piece::Code: {
                const qsizetype end = code(start, start + token.text.size());
                if (end > lexer.position())
                    lexer.seek(end);
                break;
            }
            }
        }
        cut(m_text.size());
        return m_pieces;
    }

private:
    // The delimiter starts with a character that a word or number may hold ("$$", "#"): the words read look for it.
    bool delimiterInWords() const { return m_cutsInCode && isWordChar(QChar(m_delimiterFirst)); }

    // A line "DELIMITER xx" starting at lineStart: takes xx as the delimiter and returns the position after the
    // line; -1 for any other line. Like the engine's client, a delimiter set so ends a statement wherever it stands
    // outside quotes and comments; setting ";" again brings back the script's own rules.
    qsizetype delimiterCommandEnd(qsizetype lineStart)
    {
        const qsizetype n = m_text.size();
        qsizetype i = lineStart;
        while (i < n && isBlank(m_text.at(i)))
            ++i;
        const QLatin1StringView command("DELIMITER");
        if (!sameWord(m_text.sliced(i).left(command.size()), command))
            return -1;
        i += command.size();
        const qsizetype wordStart = i;
        while (i < n && isBlank(m_text.at(i)))
            ++i;
        if (i == wordStart)
            return -1;
        const qsizetype tokenStart = i;
        while (i < n && !m_text.at(i).isSpace())
            ++i;
        if (i == tokenStart)
            return -1;
        const QString token = m_text.sliced(tokenStart, i - tokenStart).toString();
        while (i < n && isBlank(m_text.at(i)))
            ++i;
        if (i < n && m_text.at(i) != u'\n')
            return -1;
        if (token == m_scriptDelimiter) {
            m_delimiter = m_scriptDelimiter;
            m_lineDelimiter = ScriptSplitter::isLineDelimiter(m_scriptDelimiter);
            m_commandDelimiter = false;
        } else {
            m_delimiter = token;
            m_lineDelimiter = false;
            m_commandDelimiter = true;
        }
        m_cutsInCode = !m_lineDelimiter && !m_delimiter.isEmpty();
        m_delimiterFirst = m_delimiter.isEmpty() ? u'\0' : m_delimiter.front().unicode();
        m_delimiterInWords = delimiterInWords();
        return i < n ? i + 1 : n;
    }

    // The position after the data lines of a COPY FROM STDIN that start at lineStart: after the line "\." that
    // ends them, as psql reads them, or the end of the text.
    qsizetype copyDataEnd(qsizetype lineStart) const
    {
        const qsizetype n = m_text.size();
        qsizetype i = lineStart;
        while (i < n) {
            qsizetype end = m_text.indexOf(u'\n', i);
            if (end < 0)
                end = n;
            QStringView line = m_text.sliced(i, end - i);
            if (line.endsWith(u'\r'))
                line.chop(1);
            i = end < n ? end + 1 : n;
            if (line == u"\\.")
                break;
        }
        return i;
    }

    // A line starting with "\" at lineStart: cut as a piece of its own; returns the position after the line, or -1.
    qsizetype clientCommandEnd(qsizetype lineStart)
    {
        const qsizetype n = m_text.size();
        qsizetype i = lineStart;
        while (i < n && isBlank(m_text.at(i)))
            ++i;
        if (i == n || m_text.at(i) != u'\\')
            return -1;
        cut(lineStart);
        qsizetype end = m_text.indexOf(u'\n', i);
        if (end < 0)
            end = n;
        m_pieceStart = i;
        m_content = true;
        m_plain = false;
        qsizetype last = end;
        while (last > i && m_text.at(last - 1).isSpace())
            --last;
        cut(last);
        m_pieceStart = end < n ? end + 1 : n;
        return m_pieceStart;
    }

    // The position after the line that holds only the delimiter, starting at lineStart; -1 when it holds more.
    qsizetype delimiterLineEnd(qsizetype lineStart) const
    {
        const qsizetype n = m_text.size();
        qsizetype i = lineStart;
        while (i < n && isBlank(m_text.at(i)))
            ++i;
        if (m_text.sliced(i).left(m_delimiter.size()).compare(m_delimiter, Qt::CaseInsensitive) != 0)
            return -1;
        i += m_delimiter.size();
        while (i < n && isBlank(m_text.at(i)))
            ++i;
        if (i == n)
            return n;
        return m_text.at(i) == u'\n' ? i + 1 : -1;
    }

    // Reads the code from start to end for delimiters, parentheses and words; returns where reading stopped,
    // which is past end when a delimiter reached beyond the piece.
    qsizetype code(qsizetype start, qsizetype end)
    {
        qsizetype i = start;
        while (i < end) {
            const QChar c = m_text.at(i);
            if (c.unicode() == m_delimiterFirst && m_cutsInCode &&
                ((m_depth == 0 && (m_parens == 0 || !m_dialect.parenthesesHoldDelimiter)) || m_commandDelimiter) &&
                (m_delimiter.size() == 1 || m_text.sliced(i).startsWith(m_delimiter))) {
                cut(i);
                i += m_delimiter.size();
                m_pieceStart = i;
                continue;
            }
            const CodeChar kind = codeCharOf(c);
            if (kind == CodeChar::Blank) {
                ++i;
                continue;
            }
            m_content = true;
            if (kind == CodeChar::WordStart) {
                if (m_trimmedStart < 0)
                    m_trimmedStart = i;
                const qsizetype wordEnd = wordEndAt(i + 1, end);
                m_trimmedEnd = wordEnd;
                m_lastSemicolon = false;
                m_keywords.word(m_text.sliced(i, wordEnd - i));
                word(m_text.sliced(i, wordEnd - i), wordEnd);
                i = wordEnd;
                continue;
            }
            if (kind == CodeChar::Digit) {
                if (m_trimmedStart < 0)
                    m_trimmedStart = i;
                i = wordEndAt(i + 1, end);
                m_trimmedEnd = i;
                m_lastSemicolon = false;
                // No keyword starts with a digit: a number only ends a pending REPLACE or TRUNCATE, as a quote does.
                m_keywords.quoted();
                continue;
            }
            // A statement is cut at its first and last character that is not a control character or blank.
            if (c.unicode() > 32) {
                if (m_trimmedStart < 0)
                    m_trimmedStart = i;
                m_trimmedEnd = i + 1;
                m_lastSemicolon = c == u';';
                if (c == u':' || c == u'?')
                    m_plain = false;
            }
            m_keywords.symbol(c);
            if (c == u';')
                m_declaring = false;
            else if (c == u'(')
                ++m_parens;
            else if (c == u')' && m_parens > 0)
                --m_parens;
            ++i;
        }
        return i;
    }

    // The end of the word or number read up to from: at its last word character, or where the delimiter starts
    // inside it, as the engine's client finds "$$" in "END$$".
    qsizetype wordEndAt(qsizetype from, qsizetype end) const
    {
        qsizetype i = from;
        while (i < end && isWordChar(m_text.at(i))) {
            if (m_delimiterInWords && m_text.at(i).unicode() == m_delimiterFirst &&
                m_text.sliced(i).startsWith(m_delimiter))
                break;
            ++i;
        }
        return i;
    }

    QStringView nextWord(qsizetype from) const
    {
        const qsizetype n = m_text.size();
        qsizetype i = from;
        while (i < n && m_text.at(i).isSpace())
            ++i;
        qsizetype end = i;
        while (end < n && isWordChar(m_text.at(end)))
            ++end;
        return m_text.sliced(i, end - i);
    }

    void word(QStringView w, qsizetype end)
    {
        ++m_words;
        const bool afterEnd = end == m_afterEnd;
        if (m_words == 1) {
            m_create = sameWord(w, QLatin1StringView("CREATE"));
            m_copy = m_dialect.clientCopy && sameWord(w, QLatin1StringView("COPY"));
            return;
        }
        if (m_copy) {
            copyWord(w);
            return;
        }
        if (m_create && !m_routine && m_words <= 6) {
            for (const char *kind : {"TRIGGER", "PROCEDURE", "FUNCTION", "PACKAGE", "PROC"}) {
                if (sameWord(w, QLatin1StringView(kind)))
                    m_routine = true;
            }
            m_package = m_routine && sameWord(w, QLatin1StringView("PACKAGE"));
            return;
        }
        if (!m_routine)
            return;
        // The word after END names the block it closes (END CASE, END IF, END LOOP) or is a label: it opens nothing.
        if (afterEnd)
            return;
        if (m_package && (sameWord(w, QLatin1StringView("AS")) || sameWord(w, QLatin1StringView("IS")))) {
            // A package has no BEGIN of its own: its AS opens the level its last END closes. Inside it, the AS of
            // a procedure or function with a body means that a BEGIN of that routine follows.
            if (!m_packageOpen) {
                m_packageOpen = true;
                ++m_depth;
            } else if (m_declaring) {
                m_declaring = false;
                ++m_pendingBodies;
            }
            return;
        }
        if (m_package && (sameWord(w, QLatin1StringView("PROCEDURE")) || sameWord(w, QLatin1StringView("FUNCTION")))) {
            // A declaration without a body ends at its ";".
            m_declaring = m_packageOpen;
            return;
        }
        if (sameWord(w, QLatin1StringView("BEGIN"))) {
            const QStringView after = nextWord(end);
            for (const char *tran : {"TRAN", "TRANSACTION", "WORK", "DISTRIBUTED"}) {
                if (sameWord(after, QLatin1StringView(tran)))
                    return;
            }
            if (m_package && m_depth == 1 && m_pendingBodies == 0)
                return; // the package body's own start-up part, closed by the package's END
            if (m_pendingBodies > 0)
                --m_pendingBodies;
            ++m_depth;
        } else if (sameWord(w, QLatin1StringView("CASE"))) {
            ++m_depth;
        } else if (sameWord(w, QLatin1StringView("END")) && m_depth > 0) {
            // END IF, END LOOP ... close blocks that did not count as openers; END CASE closes its CASE.
            const QStringView after = nextWord(end);
            if (!after.isEmpty())
                m_afterEnd = after.data() - m_text.data() + after.size();
            for (const char *closer : {"IF", "LOOP", "WHILE", "REPEAT", "FOR"}) {
                if (sameWord(after, QLatin1StringView(closer)))
                    return;
            }
            --m_depth;
        }
    }

    // A word of a COPY statement: FROM STDIN or TO STDOUT outside the parentheses of its query.
    void copyWord(QStringView w)
    {
        if (m_parens == 0 && m_copyDirection == CopyFrom && sameWord(w, QLatin1StringView("STDIN")))
            m_clientCopy = ScriptRange::ClientCopy::FromStdin;
        else if (m_parens == 0 && m_copyDirection == CopyTo && sameWord(w, QLatin1StringView("STDOUT")))
            m_clientCopy = ScriptRange::ClientCopy::ToStdout;
        m_copyDirection = sameWord(w, QLatin1StringView("FROM")) ? CopyFrom
                          : sameWord(w, QLatin1StringView("TO")) ? CopyTo
                                                                 : CopyOther;
    }

    void cut(qsizetype at)
    {
        if (m_content) {
            ScriptRange range{m_pieceStart, at - m_pieceStart, m_routine, m_keywords};
            // On its own a piece reads alike unless its first character follows a word character (a quote or a
            // bracket then opens nothing) or the dialect was changed for the delimiter.
            range.plain = m_plain && !m_lastSemicolon && !m_ownDialect &&
                          !(m_pieceStart > 0 && SqlPieceLexer::isWordChar(m_text[m_pieceStart - 1]));
            if (range.plain && m_trimmedStart >= 0) {
                range.trimmedStart = m_trimmedStart;
                range.trimmedLength = m_trimmedEnd - m_trimmedStart;
            }
            range.clientCopy = m_clientCopy;
            m_pieces.append(range);
            // Its data starts on the next line, after whatever follows the delimiter on this one.
            if (m_clientCopy == ScriptRange::ClientCopy::FromStdin && at < m_text.size())
                m_copyDataNext = true;
        }
        m_keywords = TSQLParser::Keywords();
        m_plain = true;
        m_trimmedStart = -1;
        m_trimmedEnd = -1;
        m_lastSemicolon = false;
        m_content = false;
        m_words = 0;
        m_create = false;
        m_routine = false;
        m_package = false;
        m_packageOpen = false;
        m_declaring = false;
        m_pendingBodies = 0;
        m_afterEnd = -1;
        m_depth = 0;
        m_parens = 0;
        m_copy = false;
        m_copyDirection = CopyOther;
        m_clientCopy = ScriptRange::ClientCopy::None;
    }

    const QStringView m_text;
    QString m_delimiter;
    bool m_lineDelimiter;
    // The delimiter counts where code reads it, not only alone on its line.
    bool m_cutsInCode;
    char16_t m_delimiterFirst;
    SqlDialect m_dialect;
    // The dialect differs from the one given.
    bool m_ownDialect = false;
    // The delimiter the script started with, and whether a DELIMITER line replaced it.
    const QString m_scriptDelimiter;
    bool m_commandDelimiter = false;
    bool m_delimiterInWords;
    QList<ScriptRange> m_pieces;
    qsizetype m_pieceStart = 0;
    bool m_content = false;
    // What the piece read so far tells a statement: see ScriptRange.
    bool m_plain = true;
    qsizetype m_trimmedStart = -1;
    qsizetype m_trimmedEnd = -1;
    bool m_lastSemicolon = false;
    int m_words = 0;
    bool m_create = false;
    bool m_routine = false;
    bool m_package = false;
    bool m_packageOpen = false;
    // Inside a package: a PROCEDURE or FUNCTION heading not yet ended by its AS or IS, or by ";".
    bool m_declaring = false;
    // Routines of a package whose AS has come and whose BEGIN has not.
    int m_pendingBodies = 0;
    // Where the word after the last closing END ends.
    qsizetype m_afterEnd = -1;
    int m_depth = 0;
    // Open parentheses: a delimiter inside them ends nothing.
    int m_parens = 0;
    // A COPY statement, the word before the one read, and whether its rows go through the client.
    bool m_copy = false;
    enum CopyWord { CopyOther, CopyFrom, CopyTo } m_copyDirection = CopyOther;
    ScriptRange::ClientCopy m_clientCopy = ScriptRange::ClientCopy::None;
    // The data lines of a COPY FROM STDIN start on the next line.
    bool m_copyDataNext = false;
    TSQLParser::Keywords m_keywords;
};

} // namespace

QList<ScriptPiece> ScriptSplitter::split(const QString &script, const QString &delimiter, const SqlDialect &dialect)
{
    QList<ScriptPiece> pieces;
    for (const ScriptRange &range : ranges(script, delimiter, dialect))
        pieces.append(ScriptPiece{script.mid(range.start, range.length), range.routine});
    return pieces;
}

QList<ScriptRange> ScriptSplitter::ranges(QStringView script, const QString &delimiter, const SqlDialect &dialect)
{
    return Splitter(script, delimiter, dialect).run();
}

void ScriptSplitter::FillArray(QStringList &pieces, const QString &text, const QString &delimiter)
{
    pieces.clear();
    for (const ScriptPiece &piece : split(text, delimiter))
        pieces.append(piece.text);
}

bool ScriptSplitter::isLineDelimiter(const QString &delimiter)
{
    const QString d = delimiter.trimmed();
    if (d.isEmpty())
        return false;
    if (d == u"/")
        return true;
    for (const QChar c : d) {
        if (!c.isLetter())
            return false;
    }
    return true;
}
