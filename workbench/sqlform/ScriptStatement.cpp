/*
 * Turns one piece of a script into the text a driver is sent, reading it only once. Pieces with no
 * character that could start a comment or marker and no final ";" take a short path that only
 * trims blanks. Every other piece goes through SqlPieceLexer, which collects :name markers, the
 * comments and [name]/`name` identifiers a driver could misread, and the count of "?". Their
 * places are recorded against the piece and then moved to places in the trimmed text. The edit
 * methods later splice replacements into those places, so the piece is never lexed a second time.
 */
#include "workbench/sqlform/ScriptStatement.h"

#include "workbench/sql/SqlPieceLexer.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Any control character or space (code 32 or below) counts as blank, as well as Unicode spaces;
// used both to trim and to skip inside code.
bool isBlank(QChar c)
{
    return c.unicode() <= 32 || c.isSpace();
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Characters that may start a comment or a marker: a piece holding any of them goes to the lexer.
constexpr std::array<bool, 128> lexedCharacters = [] {
    // Indexed by ASCII code and false except for these five characters; a character at or above
    // 128 never sends a piece to the lexer.
    std::array<bool, 128> lexed{};
    for (const char c : {':', '-', '/', '#', '?'})
        lexed[std::size_t(c)] = true;
    return lexed;
}();

// A character that a driver reading only '...' and "..." quotes misreads inside a comment or a [name].
bool misreadInside(QStringView text)
{
    // The piece needs recording once it holds a ";", a "?" or either quote.
    for (const QChar c : text) {
        if (c == u';' || c == u'?' || c == u'\'' || c == u'"')
            return true;
    }
    return false;
}

// Where a reader that knows only '...' and "..." quotes finds a "?" or a ";" with more text after it.
struct QuoteOnlyReading
{
    qsizetype questionMarks = 0;
    bool innerSemicolon = false;
};

QuoteOnlyReading readQuotesOnly(QStringView sql)
{
    // Reads as a naive driver would: a quote runs to the next equal character, so a doubled quote
    // closes and reopens and leaves the state unchanged.
    QuoteOnlyReading reading;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            ++reading.questionMarks;
        } else if (c == u';' && !reading.innerSemicolon) {
            // The first ";" with more text after it decides the result: "a; b" sets
            // innerSemicolon, while "a;  " and "a;;" leave it false, because only blanks or
            // another ";" follow.
            qsizetype j = i + 1;
            while (j < sql.size() && isBlank(sql[j]))
                ++j;
            reading.innerSemicolon = j < sql.size() && sql[j] != u';';
        }
    }
    return reading;
}

} // namespace

ScriptStatement::ScriptStatement(QStringView piece, const SqlDialect &dialect, bool dropSemicolon, bool findMarkers)
{
    // The short path fills m_text and m_empty itself; m_questionMarks stays zero, which is correct
    // because a "?" always sends the piece to the lexer.
    if (plainText(piece))
        return;
    std::vector<Marker> markers;
    std::vector<Comment> comments;
    std::vector<Name> names;
    // first is the offset of the first kept character in the piece, and last is one past the last
    // one; both are still offsets in the piece.
    qsizetype first = -1;
    qsizetype last = 0;
    // The last ";" of code and whether anything but blanks and comments came after it.
    qsizetype semicolon = -1;
    SqlPieceLexer lexer(piece, dialect);
    SqlPieceLexer::Token token;
    // The lexer reports only where a token ends, so start carries the end of the previous token.
    qsizetype start = 0;
    while (lexer.next(token)) {
        const qsizetype end = lexer.position();
        switch (token.kind) {
        case SqlPieceLexer::Piece::LineBreak:
            break;
        case SqlPieceLexer::Piece::LineComment:
        case SqlPieceLexer::Piece::BlockComment:
            // A comment widens first and last, so a comment at either end stays in the text, but
            // it leaves m_empty alone: a piece holding only comments is empty, yet its text is the
            // comment.
            if (first < 0)
                first = start;
            last = end;
            // A comment that leaves semicolon set means a ";" that only comments follow still
            // counts as the final one.
            if (misreadInside(token.text))
                comments.push_back({start, end - start, token.text.contains(u';'), token.text.contains(u'?'),
                                    token.text.contains(u'\'') || token.text.contains(u'"')});
            break;
        case SqlPieceLexer::Piece::Identifier:
            // An unclosed name runs to the end of the text: it stays as written.
            if (token.text.size() > 1 &&
                ((token.text.front() == u'[' && token.text.back() == u']') ||
                 (token.text.front() == u'`' && token.text.back() == u'`')) &&
                misreadInside(token.text))
                names.push_back({start, end - start});
            // A name or a string is real content and cancels any ";" before it as the final one,
            // so "a; 'x'" keeps its ";".
            [[fallthrough]];
        case SqlPieceLexer::Piece::String:
            if (first < 0)
                first = start;
            last = end;
            m_empty = false;
            semicolon = -1;
            break;
        case SqlPieceLexer::Piece::Code:
            for (qsizetype i = start; i < end; ++i) {
                const QChar c = piece[i];
                if (isBlank(c))
                    continue;
                if (first < 0)
                    first = i;
                last = i + 1;
                m_empty = false;
                // semicolon always holds the last non-blank code character if that character is
                // ";", and -1 otherwise.
                semicolon = c == u';' ? i : -1;
                if (c == u'?')
                    ++m_questionMarks;
                else if (c == u':' && findMarkers && i + 1 < end && isNameStart(piece[i + 1]) &&
                         !(i > start && (piece[i - 1] == u':' || SqlPieceLexer::isWordChar(piece[i - 1])))) {
                    qsizetype j = i + 2;
                    while (j < end && isNameChar(piece[j]))
                        ++j;
                    markers.push_back({i, j - i});
                    // The name counts as content up to its end, and the scan resumes after it.
                    last = j;
                    i = j - 1;
                }
            }
            break;
        }
        start = end;
    }
    // Nothing but blanks: m_text stays empty and the statement empty.
    if (first < 0)
        return;
    // Places after a ";" dropped from the middle move back by one.
    qsizetype dropped = std::numeric_limits<qsizetype>::max();
    if (dropSemicolon && semicolon >= 0) {
        // Blanks before the ";" go with it when nothing but blanks follows.
        qsizetype cut = semicolon;
        // "select 1 ;  " gives semicolon 9 and last 10: the cut steps back over the blank to 8,
        // giving "select 1". "select 1; -- c" keeps its comment: the text is "select 1" plus " --
        // c", and dropped is 8.
        if (last == semicolon + 1) {
            while (cut > first && isBlank(piece[cut - 1]))
                --cut;
            m_text = piece.sliced(first, cut - first).toString();
        } else {
            m_text = piece.sliced(first, semicolon - first).toString();
            m_text += piece.sliced(semicolon + 1, last - semicolon - 1);
            dropped = semicolon;
        }
    } else {
        m_text = piece.sliced(first, last - first).toString();
    }
    // Maps an offset in the piece to one in m_text: first is subtracted, and one more for places
    // after a dropped ";".
    const auto place = [first, dropped](qsizetype pos) { return pos - first - (pos > dropped ? 1 : 0); };
    for (const Marker &found : markers)
        m_markers.push_back({place(found.pos), found.length});
    for (const Comment &found : comments)
        m_comments.push_back({place(found.pos), found.length, found.semicolon, found.questionMark, found.quote});
    for (const Name &found : names)
        m_names.push_back({place(found.pos), found.length});
}

ScriptStatement ScriptStatement::plain(QStringView text)
{
    // Records nothing, so asWritten() holds and every edit returns the text unchanged.
    ScriptStatement statement;
    statement.m_text = text.toString();
    statement.m_empty = text.isEmpty();
    return statement;
}

bool ScriptStatement::plainText(QStringView piece)
{
    // Most statements of a long script hold no comment, marker or final ";": their blanks are all there is to
    // find, without reading their quotes.
    const auto blank = [](QChar c) { return c.unicode() <= 32 || (c.unicode() >= 0x80 && c.isSpace()); };
    qsizetype first = 0;
    qsizetype last = piece.size();
    while (first < last && blank(piece[first]))
        ++first;
    while (last > first && blank(piece[last - 1]))
        --last;
    for (qsizetype i = first; i < last; ++i) {
        const char16_t c = piece[i].unicode();
        // The scan covers the trimmed span before the blank-only check, so a piece of nothing but
        // blanks returns true with an empty text.
        if (c < 128 && lexedCharacters[c])
            return false;
    }
    if (first == last)
        return true;
    // A final ";" may have to be dropped, and only the lexer can tell whether it lies in code or
    // in a string.
    if (piece[last - 1] == u';')
        return false;
    m_text = piece.sliced(first, last - first).toString();
    m_empty = false;
    return true;
}

QString ScriptStatement::withPositionalMarkers() const
{
    return edited(true, false, false);
}

QString ScriptStatement::edited(bool positionalMarkers, bool commentsWithSemicolon, bool commentsWithQuestionMark) const
{
    return applyEdits(positionalMarkers, commentsWithSemicolon, commentsWithQuestionMark, false);
}

QString ScriptStatement::forQuoteOnlyDriver(bool positionalMarkers, bool semicolonsAllowed) const
{
    // Comments with "?" are always blanked for this driver; comments with ";" are blanked only
    // where the driver does not accept semicolons.
    QString sql = edited(positionalMarkers, !semicolonsAllowed, true);
    const bool quotedComment =
        std::any_of(m_comments.begin(), m_comments.end(), [](const Comment &comment) { return comment.quote; });
    // Without a bracketed name or a comment holding a quote, this reading already matches the
    // driver's own.
    if (m_names.empty() && !quotedComment)
        return sql;
    const QuoteOnlyReading reading = readQuotesOnly(sql);
    // The expected count of "?" is the real ones plus the markers turned into "?". A different
    // count, or a ";" the driver may not see, means a quote in a comment or a name shifted the
    // driver's reading.
    const qsizetype questionMarks = m_questionMarks + (positionalMarkers ? qsizetype(m_markers.size()) : 0);
    if (reading.questionMarks == questionMarks && !(reading.innerSemicolon && !semicolonsAllowed))
        return sql;
    return applyEdits(positionalMarkers, true, true, true);
}

QString ScriptStatement::applyEdits(bool positionalMarkers, bool commentsWithSemicolon, bool commentsWithQuestionMark,
                                    bool quoteOnlyDriver) const
{
    if (asWritten())
        return m_text;
    struct Edit
    {
        qsizetype pos;
        qsizetype length;
        QString replacement;
    };
    std::vector<Edit> edits;
    // Markers lie in code, while comments and names are separate tokens, so the edits never
    // overlap and can be spliced in order.
    if (positionalMarkers) {
        for (const Marker &marker : m_markers)
            edits.push_back({marker.pos, marker.length, QStringLiteral("?")});
    }
    for (const Comment &comment : m_comments) {
        if ((commentsWithSemicolon && comment.semicolon) || (commentsWithQuestionMark && comment.questionMark) ||
            (quoteOnlyDriver && comment.quote))
            edits.push_back({comment.pos, comment.length, QStringLiteral(" ")});
    }
    if (quoteOnlyDriver) {
        for (const Name &name : m_names) {
            // The name without its brackets or backquotes: doubled backquotes are undone, then
            // double quotes are doubled. `a"b` becomes "a""b", and [x;y] becomes "x;y".
            const QStringView inside = QStringView(m_text).sliced(name.pos + 1, name.length - 2);
            QString quoted = inside.toString();
            if (m_text[name.pos] == u'`')
                quoted.replace(QStringLiteral("``"), QStringLiteral("`"));
            quoted.replace(u'"', QStringLiteral("\"\""));
            edits.push_back({name.pos, name.length, u'"' + quoted + u'"'});
        }
    }
    if (edits.empty())
        return m_text;
    // Edits are gathered by kind, so they are sorted by position before the text between them is
    // copied over unchanged.
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.pos < b.pos; });
    QString out;
    out.reserve(m_text.size());
    qsizetype from = 0;
    for (const Edit &edit : edits) {
        out += QStringView(m_text).sliced(from, edit.pos - from);
        out += edit.replacement;
        from = edit.pos + edit.length;
    }
    out += QStringView(m_text).sliced(from);
    return out;
}
