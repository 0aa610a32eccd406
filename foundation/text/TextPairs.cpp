/*
 * Holds language-file pairs and converts them to and from JSON text. A Reader walks the string
 * once with a position index and reads exactly one object. Member names must be strings; values
 * are either strings, which are unescaped, or any other JSON text copied as written. Every pair
 * goes through addPair, so order and repeats survive. toJson writes the pairs back in the same
 * order through appendEscaped, which produces pure ASCII, and look-ups use a hash from each key to
 * the index of its first pair.
 */
#include "foundation/text/TextPairs.h"

#include <stdexcept>

namespace {

// -1 marks a character that is not a hexadecimal digit.
int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

class Reader
{
public:
    // Only a reference is stored, so the text must outlive the Reader; fromJson uses it within a
    // single expression.
    explicit Reader(const QString &text)
        : m_text(text)
    {}

    TextPairs readObject()
    {
        TextPairs pairs;
        skipBlanks();
        expect(u'{');
        skipBlanks();
        // "{}" gives no pairs.
        if (peek() == u'}') {
            ++m_pos;
        } else {
            for (;;) {
                skipBlanks();
                const QString key = readString();
                skipBlanks();
                expect(u':');
                skipBlanks();
                pairs.addPair(key, readValue());
                skipBlanks();
                // After a comma the loop demands another key, so a trailing comma, as in
                // {"a":"x",}, fails at the closing brace with "unexpected character".
                if (peek() == u',') {
                    ++m_pos;
                    continue;
                }
                expect(u'}');
                break;
            }
        }
        skipBlanks();
        // Only blanks may follow the closing brace.
        if (m_pos < m_text.size())
            fail("text after the end of the object");
        return pairs;
    }

private:
    // A null QChar at the end makes every expect fail there instead of reading past the text.
    QChar peek() const { return m_pos < m_text.size() ? m_text.at(m_pos) : QChar(); }

    [[noreturn]] void fail(const char *what) const
    {
        // The reported position is 1-based, so a failure at index 0 reports character 1.
        throw std::runtime_error(
            QStringLiteral("Invalid language file at character %1: %2").arg(m_pos + 1).arg(what).toStdString());
    }

    void expect(char16_t c)
    {
        if (peek() != c)
            fail(c == u'{' ? "a JSON object was expected" : "unexpected character");
        ++m_pos;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size()) {
            // Only space, tab, CR and LF count as blanks, which are the four JSON whitespace
            // characters.
            const char16_t c = m_text.at(m_pos).unicode();
            if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
                break;
            ++m_pos;
        }
    }

    QString readString()
    {
        expect(u'"');
        QString out;
        for (;;) {
            if (m_pos >= m_text.size())
                fail("unterminated string");
            const QChar c = m_text.at(m_pos++);
            if (c == u'"')
                return out;
            if (c != u'\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                fail("unterminated string");
            const char16_t e = m_text.at(m_pos++).unicode();
            // A backslash must be followed by one of the JSON escape letters; anything else fails.
            switch (e) {
            case u'"':
            case u'\\':
            case u'/':
                out += QChar(e);
                break;
            case u'b':
                out += u'\b';
                break;
            case u'f':
                out += u'\f';
                break;
            case u'n':
                out += u'\n';
                break;
            case u'r':
                out += u'\r';
                break;
            case u't':
                out += u'\t';
                break;
            case u'u': {
                uint code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = m_pos < m_text.size() ? hexValue(m_text.at(m_pos).unicode()) : -1;
                    if (digit < 0)
                        fail("bad \\u escape");
                    code = code * 16 + uint(digit);
                    ++m_pos;
                }
                // Surrogate halves arrive as two escapes and simply land next to each other.
                out += QChar(char16_t(code));
                break;
            }
            default:
                fail("unknown escape");
            }
        }
    }

    // A value other than a string is kept as its JSON text; null is no value.
    QString readValue()
    {
        const QChar c = peek();
        if (c == u'"')
            return readString();
        const qsizetype start = m_pos;
        // Objects and arrays are copied whole, from the opening bracket to the one that brings the
        // depth back to zero.
        if (c == u'{' || c == u'[') {
            skipNested();
        } else {
            // A number, true, false or any other bare word ends at a comma, a closing bracket or
            // white space, and is kept as written.
            while (m_pos < m_text.size()) {
                const QChar d = m_text.at(m_pos);
                if (d == u',' || d == u'}' || d == u']' || d.isSpace())
                    break;
                ++m_pos;
            }
            if (m_pos == start)
                fail("a value was expected");
        }
        const QString raw = m_text.mid(start, m_pos - start);
        // Only the exact word null becomes the empty QString, which callers treat as absent.
        return raw == u"null" ? QString() : raw;
    }

    void skipNested()
    {
        int depth = 0;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            // Strings inside are skipped whole, so brackets and quotes within them do not change
            // the depth.
            if (c == u'"') {
                readString();
                continue;
            }
            ++m_pos;
            if (c == u'{' || c == u'[') {
                ++depth;
            } else if (c == u'}' || c == u']') {
                // Depth counts opening against closing brackets of either kind. For example, in
                // [1,[2]] the depth goes 1, 2, 1, 0, and the value ends just after the last
                // bracket.
                if (--depth == 0)
                    return;
            }
        }
        // Running out of text before the depth returns to zero is an error.
        fail("unterminated value");
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

void appendEscaped(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    out += '"';
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'"':
            out += "\\\"";
            continue;
        case u'\\':
            out += "\\\\";
            continue;
        case u'/':
            out += "\\/";
            continue;
        default:
            break;
        }
        if (c < 32 || c > 127) {
            out += "\\u";
            out += hex[(c >> 12) & 0xF];
            out += hex[(c >> 8) & 0xF];
            out += hex[(c >> 4) & 0xF];
            out += hex[c & 0xF];
        } else {
            // Printable ASCII, and 127 itself, are written as they are.
            out += char(c);
        }
    }
    out += '"';
}

} // namespace

void TextPairs::addPair(const QString &key, const QString &text)
{
    // Only the first pair of a key is indexed, so a later duplicate never answers text().
    if (!m_first.contains(key))
        m_first.insert(key, m_pairs.size());
    m_pairs.append({key, text});
}

QString TextPairs::text(const QString &key) const
{
    const auto it = m_first.constFind(key);
    // The stored index points into m_pairs, which only ever grows through addPair, so the index
    // stays valid.
    return it == m_first.cend() ? QString() : m_pairs.at(*it).second;
}

TextPairs TextPairs::fromJson(const QString &json)
{
    return Reader(json).readObject();
}

QByteArray TextPairs::toJson() const
{
    QByteArray out;
    out += '{';
    bool first = true;
    // Every pair is written, duplicates included, so reading the output back gives the same keys
    // and texts in the same order.
    for (const auto &[key, text] : m_pairs) {
        if (!first)
            out += ',';
        first = false;
        appendEscaped(out, key);
        out += ':';
        appendEscaped(out, text);
    }
    out += '}';
    return out;
}
