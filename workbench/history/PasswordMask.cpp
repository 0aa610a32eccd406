#include "workbench/history/PasswordMask.h"

#include "shell/ErrorTextMask.h"
#include "workbench/sql/SqlPieceLexer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const QString masked = QStringLiteral("***");

// The significant parts of a statement: words, single symbols, quoted texts and line ends; comments dropped.
struct Item
{
    enum Kind { Word, Symbol, Quoted, LineEnd } kind;
    qsizetype start;
    qsizetype end;
};

bool isWordChar(QChar c)
{
    return SqlPieceLexer::isWordChar(c) || c == u'#';
}

// The items of text from offset on, appended to items.
void appendItems(QStringView whole, qsizetype offset, std::vector<Item> &items)
{
    const QStringView text = whole.sliced(offset);
    // Every form of every engine that does not clash; MySQL's backslash escapes are weighed per literal below.
    SqlPieceLexer lexer(text);
    SqlPieceLexer::Token token;
    qsizetype start = 0;
    while (lexer.next(token)) {
        const qsizetype end = lexer.position();
        switch (token.kind) {
        case SqlPieceLexer::Piece::LineBreak:
            items.push_back({Item::LineEnd, offset + start, offset + end});
            break;
        case SqlPieceLexer::Piece::LineComment:
        case SqlPieceLexer::Piece::BlockComment:
            break;
        case SqlPieceLexer::Piece::String:
        case SqlPieceLexer::Piece::Identifier:
            items.push_back({Item::Quoted, offset + start, offset + end});
            break;
        case SqlPieceLexer::Piece::Code:
            for (qsizetype i = start; i < end;) {
                const QChar c = text[i];
                if (c.unicode() <= 32 || c.isSpace()) {
                    ++i;
                } else if (isWordChar(c) && c != u'#') {
                    const qsizetype wordStart = i;
                    while (i < end && isWordChar(text[i]))
                        ++i;
                    items.push_back({Item::Word, offset + wordStart, offset + i});
                } else {
                    items.push_back({Item::Symbol, offset + i, offset + i + 1});
                    ++i;
                }
            }
            break;
        }
        start = end;
    }
}

class Masker
{
public:
    Masker(const QString &text, QStringList *secrets)
        : m_text(text)
        , m_secrets(secrets)
    {
        appendItems(m_text, 0, m_items);
    }

    QString run()
    {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (isWord(i, "IDENTIFIED"))
                identified(i + 1);
            else if (isPasswordWord(i))
                password(i + 1);
        }
        assignments();
        if (m_masks.empty())
            return m_text;
        std::sort(m_masks.begin(), m_masks.end());
        QString out;
        qsizetype from = 0;
        for (const auto &[start, end] : m_masks) {
            if (start < from) {
                // Two rules found the same value, or one inside the other.
                if (end > from && !out.endsWith(masked))
                    out += masked;
                from = std::max(from, end);
                continue;
            }
            out += QStringView(m_text).sliced(from, start - from);
            out += masked;
            from = end;
        }
        out += QStringView(m_text).sliced(from);
        return out;
    }

private:
    bool isWord(std::size_t i, const char *word) const
    {
        return i < m_items.size() && m_items[i].kind == Item::Word &&
               QStringView(m_text)
                       .sliced(m_items[i].start, m_items[i].end - m_items[i].start)
                       .compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0;
    }
    // PASSWORD, and the options that end in it: MASTER_PASSWORD, SOURCE_PASSWORD, OLD_PASSWORD.
    bool isPasswordWord(std::size_t i) const
    {
        if (i >= m_items.size() || m_items[i].kind != Item::Word)
            return false;
        const QStringView word = QStringView(m_text).sliced(m_items[i].start, m_items[i].end - m_items[i].start);
        return word.compare(u"PASSWORD", Qt::CaseInsensitive) == 0 || word.endsWith(u"_PASSWORD", Qt::CaseInsensitive);
    }

    // A quoted literal at item i, or one with a prefix written against it: N'...' or a MySQL introducer such as
    // _utf8mb4'...'. The item of the quoted part, or none.
    std::optional<std::size_t> quotedLiteral(std::size_t i) const
    {
        if (i >= m_items.size())
            return std::nullopt;
        if (m_items[i].kind == Item::Quoted)
            return i;
        if (m_items[i].kind != Item::Word || i + 1 >= m_items.size() || m_items[i + 1].kind != Item::Quoted ||
            m_items[i + 1].start != m_items[i].end)
            return std::nullopt;
        const QStringView word = QStringView(m_text).sliced(m_items[i].start, m_items[i].end - m_items[i].start);
        if (word.compare(u"N", Qt::CaseInsensitive) == 0 || word.startsWith(u'_'))
            return i + 1;
        return std::nullopt;
    }

    bool isSymbol(std::size_t i, QChar c) const
    {
        return i < m_items.size() && m_items[i].kind == Item::Symbol && m_text[m_items[i].start] == c;
    }

    // Line ends, and a MySQL "#" comment read by this lexer as code, stand between a keyword and its literal.
    std::size_t skipGaps(std::size_t i) const
    {
        while (i < m_items.size()) {
            if (m_items[i].kind == Item::LineEnd) {
                ++i;
            } else if (isSymbol(i, u'#')) {
                while (i < m_items.size() && m_items[i].kind != Item::LineEnd)
                    ++i;
            } else {
                break;
            }
        }
        return i;
    }

    // IDENTIFIED [WITH plugin | VIA plugin] BY|AS|USING [PASSWORD|VALUES] [(] literal [REPLACE literal]
    void identified(std::size_t i)
    {
        for (int steps = 0; steps < 4; ++steps) {
            i = skipGaps(i);
            if (isWord(i, "BY") || isWord(i, "AS") || isWord(i, "USING"))
                break;
            if (i >= m_items.size() || m_items[i].kind == Item::Symbol)
                return;
            ++i;
        }
        const bool by = isWord(i, "BY");
        if (!(by || isWord(i, "AS") || isWord(i, "USING")))
            return;
        i = skipGaps(i + 1);
        if (isWord(i, "PASSWORD") || isWord(i, "VALUES")) {
            // PASSWORD after BY is matched again as its own keyword: leave it to that.
            if (isWord(i, "PASSWORD"))
                return;
            i = skipGaps(i + 1);
        }
        if (isSymbol(i, u'('))
            i = skipGaps(i + 1);
        if (i >= m_items.size())
            return;
        if (const std::optional<std::size_t> quoted = quotedLiteral(i))
            i = literal(*quoted, m_items[i].start);
        else if (by && m_items[i].kind == Item::Word)
            i = literal(i);
        else
            return;
        replaced(i);
    }

    // PASSWORD [FOR user] [=] [PASSWORD|OLD_PASSWORD] [(] 'literal' [REPLACE 'literal']
    void password(std::size_t i)
    {
        i = skipGaps(i);
        if (isWord(i, "FOR")) {
            // The account: names, quoted names and "@", up to the "=".
            ++i;
            while (i < m_items.size() && !isSymbol(i, u'=') && !isSymbol(i, u';'))
                ++i;
        }
        if (isSymbol(i, u'='))
            i = skipGaps(i + 1);
        if (isWord(i, "PASSWORD") || isWord(i, "OLD_PASSWORD"))
            i = skipGaps(i + 1);
        if (isSymbol(i, u'('))
            i = skipGaps(i + 1);
        // Only quoted literals: a bare word after PASSWORD is as often a column name.
        if (const std::optional<std::size_t> quoted = quotedLiteral(i))
            replaced(literal(*quoted, m_items[i].start));
    }

    // Connection-string attributes, in the code or inside a literal: PWD=value, Password=value, PWD={value} (ODBC,
    // "}}" inside braces), password=value and password='value' (PostgreSQL's key/value strings, as dblink takes).
    void assignments()
    {
        const QStringView text(m_text);
        for (qsizetype at = 0; at < text.size(); ++at) {
            const QChar c = text[at];
            if ((c != u'p' && c != u'P') || (at > 0 && isWordChar(text[at - 1])))
                continue;
            qsizetype key = 0;
            if (text.sliced(at).startsWith(u"password", Qt::CaseInsensitive))
                key = 8;
            else if (text.sliced(at).startsWith(u"pwd", Qt::CaseInsensitive))
                key = 3;
            if (key == 0 || (at + key < text.size() && isWordChar(text[at + key])))
                continue;
            qsizetype value = at + key;
            while (value < text.size() && (text[value] == u' ' || text[value] == u'\t'))
                ++value;
            if (value >= text.size() || text[value] != u'=')
                continue;
            ++value;
            while (value < text.size() && (text[value] == u' ' || text[value] == u'\t'))
                ++value;
            assignment(value);
        }
    }

    std::optional<std::size_t> quotedItemAt(qsizetype at) const
    {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].start == at)
                return m_items[i].kind == Item::Quoted ? std::optional<std::size_t>(i) : std::nullopt;
        }
        return std::nullopt;
    }

    // Masks the attribute value that starts at from.
    void assignment(qsizetype from)
    {
        const QStringView text(m_text);
        // The literal the attribute stands in, if any: its value cannot run past the literal's closing quote.
        qsizetype limit = text.size();
        QChar quote;
        for (const Item &item : m_items) {
            if (item.kind == Item::Quoted && item.start < from && from < item.end) {
                // Past a prefix such as E or U& to the quote itself.
                qsizetype q = item.start;
                while (q < from && text[q] != u'\'' && text[q] != u'"' && text[q] != u'$' && text[q] != u'`')
                    ++q;
                quote = text[q];
                limit = item.end;
                if (limit > from && text[limit - 1] == quote)
                    --limit;
                break;
            }
        }
        if (from >= limit)
            return;
        qsizetype end = from;
        const QChar first = text[from];
        // A comment after the "=" in the code: the keyword rules look past it.
        if (quote.isNull() &&
            (first == u'#' || text.sliced(from).startsWith(u"--") || text.sliced(from).startsWith(u"/*")))
            return;
        if (first == u'{') {
            end = from + 1;
            while (end < limit) {
                if (text[end] == u'}') {
                    if (end + 1 < limit && text[end + 1] == u'}') {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
        } else if (quote.isNull() && quotedItemAt(from)) {
            // A quoted literal in the code: masked whole, as the keyword rules mask theirs.
            literal(*quotedItemAt(from));
            return;
        } else if (first == u'\'' || first == u'"') {
            // password='x y' inside a literal; the quote is doubled when it is the literal's own.
            const bool doubled = first == quote;
            if (doubled && (from + 1 >= text.size() || text[from + 1] != quote))
                return;
            const QStringView opening = text.sliced(from, doubled ? 2 : 1);
            const qsizetype close = text.indexOf(opening, from + opening.size());
            end = close < 0 || close + opening.size() > limit ? limit : close + opening.size();
        } else {
            while (end < limit && text[end] != u';' && !text[end].isSpace() && text[end] != quote)
                ++end;
        }
        if (end <= from)
            return;
        m_masks.push_back({from, end});
        if (m_secrets)
            m_secrets->append(attributeValue(text.sliced(from, end - from), quote));
    }

    // The secret as a server would read it: without the braces or quotes around it.
    static QString attributeValue(QStringView value, QChar quote)
    {
        if (value.size() >= 2 && value.front() == u'{' && value.back() == u'}')
            return value.sliced(1, value.size() - 2).toString().replace(QStringLiteral("}}"), QStringLiteral("}"));
        const qsizetype q = !quote.isNull() && value.startsWith(QString(2, quote)) ? 2 : 1;
        if (value.size() >= 2 * q && (value.front() == u'\'' || value.front() == u'"'))
            return value.sliced(q, value.size() - 2 * q).toString();
        return value.toString();
    }

    void replaced(std::size_t i)
    {
        i = skipGaps(i);
        if (!isWord(i, "REPLACE"))
            return;
        i = skipGaps(i + 1);
        if (i < m_items.size() && m_items[i].kind == Item::Quoted)
            literal(i);
    }

    // Masks the literal at item i and returns the item after it. A quoted text is masked to its longest reading:
    // with backslash escapes (MySQL) it may run further than with doubled quotes alone.
    std::size_t literal(std::size_t i, qsizetype prefixStart = -1)
    {
        const qsizetype start = m_items[i].start;
        qsizetype end = m_items[i].end;
        const QChar quote = m_text[start];
        bool backslashes = false;
        if (quote == u'\'' || quote == u'"') {
            const qsizetype escapedEnd = SqlPieceLexer::quotedEnd(m_text, start + 1, quote, true);
            if (escapedEnd > end) {
                // What follows is read again from the literal's new end.
                end = escapedEnd;
                backslashes = true;
                m_items.resize(i + 1);
                m_items[i].end = end;
                appendItems(m_text, end, m_items);
            }
        }
        m_masks.push_back({prefixStart >= 0 ? prefixStart : start, end});
        if (m_secrets)
            m_secrets->append(unquote(QStringView(m_text).sliced(start, end - start), backslashes));
        std::size_t next = i + 1;
        while (next < m_items.size() && m_items[next].start < end)
            ++next;
        return next;
    }

    // The value of a literal as the server reads it, near enough to find it echoed in an error text.
    static QString unquote(QStringView literal, bool backslashes)
    {
        if (literal.startsWith(u'$')) {
            const qsizetype tagEnd = literal.indexOf(u'$', 1);
            const QStringView tag = literal.first(tagEnd + 1);
            QStringView body = literal.sliced(tag.size());
            if (body.endsWith(tag))
                body.chop(tag.size());
            return body.toString();
        }
        if (literal.startsWith(u"E'", Qt::CaseInsensitive)) {
            literal = literal.sliced(1);
            backslashes = true;
        } else if (literal.startsWith(u"U&'", Qt::CaseInsensitive)) {
            literal = literal.sliced(2);
        }
        if (literal.isEmpty() || (literal.front() != u'\'' && literal.front() != u'"'))
            return literal.toString();
        const QChar quote = literal.front();
        QStringView inner = literal.sliced(1);
        if (inner.endsWith(quote))
            inner.chop(1);
        QString value;
        for (qsizetype i = 0; i < inner.size(); ++i) {
            if (backslashes && inner[i] == u'\\' && i + 1 < inner.size())
                ++i;
            else if (inner[i] == quote && i + 1 < inner.size() && inner[i + 1] == quote)
                ++i;
            value += inner[i];
        }
        return value;
    }

    const QString &m_text;
    std::vector<Item> m_items;
    QStringList *m_secrets;
    std::vector<std::pair<qsizetype, qsizetype>> m_masks;
};

// The first unit from i on that is a "d" of either case or beyond ASCII, else n. Eight units are checked at a time:
// most statements hold no "d", and this is all that is read of them.
qsizetype nextDOrWide(const char16_t *units, qsizetype i, qsizetype n)
{
#if defined(__SSE2__)
    const __m128i caseBit = _mm_set1_epi16(0x20);
    const __m128i d = _mm_set1_epi16(u'd');
    const __m128i wideBits = _mm_set1_epi16(short(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        const __m128i isD = _mm_cmpeq_epi16(_mm_or_si128(eight, caseBit), d);
        const __m128i isAscii = _mm_cmpeq_epi16(_mm_and_si128(eight, wideBits), zero);
        if (_mm_movemask_epi8(isD) != 0 || _mm_movemask_epi8(isAscii) != 0xFFFF)
            break;
    }
#else
    constexpr std::uint64_t lanes = 0x0001000100010001ull;
    // A lane of d is zero where the unit is a "d"; a unit beyond ASCII has a bit above 0x7F.
    const auto holdsOne = [](std::uint64_t four) {
        const std::uint64_t d = (four | 0x20 * lanes) ^ (u'd' * lanes);
        return ((four & 0xFF80 * lanes) | ((d - lanes) & ~d & 0x8000 * lanes)) != 0;
    };
    for (; i + 8 <= n; i += 8) {
        std::uint64_t four[2];
        std::memcpy(four, units + i, sizeof four);
        if (holdsOne(four[0]) || holdsOne(four[1]))
            break;
    }
#endif
    for (; i < n; ++i) {
        const char16_t c = units[i];
        if (c >= 0x80 || (c | 0x20) == u'd')
            return i;
    }
    return n;
}

// One of the keywords is needed for a password; most statements hold neither, and a scan is far cheaper than the
// lexer. Each keyword holds a "d", so only the places around a "d" are compared. Text beyond ASCII goes the long
// way, whose case folding also matches letters such as the long s.
bool mayHoldPassword(QStringView text)
{
    const char16_t *units = text.utf16();
    const qsizetype n = text.size();
    // The keywords are all letters: setting the case bit folds only a letter's two cases together.
    const auto wordAt = [units, n](qsizetype at, QLatin1StringView word) {
        if (at < 0 || at + word.size() > n)
            return false;
        for (qsizetype k = 0; k < word.size(); ++k) {
            if ((units[at + k] | 0x20) != word[k].unicode())
                return false;
        }
        return true;
    };
    for (qsizetype i = nextDOrWide(units, 0, n); i < n; i = nextDOrWide(units, i + 1, n)) {
        if (units[i] >= 0x80)
            return true;
        // The last letter of PASSWORD and of PWD, the second of IDENTIFIED.
        if (wordAt(i - 7, QLatin1StringView("password")) || wordAt(i - 1, QLatin1StringView("identified")) ||
            wordAt(i - 2, QLatin1StringView("pwd")))
            return true;
    }
    return false;
}

} // namespace

QString PasswordMask::maskStatement(const QString &statement, QStringList *secrets)
{
    if (!mayHoldPassword(statement))
        return statement;
    return Masker(statement, secrets).run();
}

QString PasswordMask::maskSecrets(const QString &text, const QStringList &secrets)
{
    // An error text may quote the statement with its connection string or its IDENTIFIED BY clause.
    QString result = maskStatement(text);
    for (const QString &secret : secrets) {
        if (secret.size() >= 3)
            result.replace(secret, masked);
    }
    return result;
}

void PasswordMask::install()
{
    ErrorTextMask::mask = [](const QString &text) { return maskStatement(text); };
}
