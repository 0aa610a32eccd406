/*
 * Cuts SQL text into a flat list of items in one pass at construction, and answers position
 * queries over that list. The constructor takes pieces from SqlPieceLexer. It hands code pieces to
 * addCode, which splits them into words, white space runs and single symbols, and it files line
 * breaks, comments and quoted pieces whole. Every item passes through add, which merges touching
 * white space and tracks parenthesis depth in m_depth. isSymbol, isKeyword and the searches accept
 * -1 or count() as an index, so their results can be chained.
 */
#include "workbench/rewrite/SqlCodeScan.h"

#include "workbench/sql/SqlPieceLexer.h"

namespace {

using Piece = SqlPieceLexer::Piece;

// As the classifier counts word characters: a character outside the basic plane never splits a word.
bool isWordChar(QChar c)
{
    // Letters, digits, "_", "$" and "#" join a word, so "a#1" or "$x" is one item; each surrogate
    // half counts too, so a pair stays inside its word.
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c.isSurrogate();
}

bool isWhiteSpace(QChar c)
{
    // Every code unit up to 32 counts as white space, control characters included, not only
    // blanks, tabs and line breaks.
    return c.unicode() <= 32;
}

// The keyword must be written in upper case, since only a-z in word are raised before comparing:
// "From" matches "FROM". The final length test rejects a word that only begins with the keyword,
// such as "FROMX".
bool sameAscii(QStringView word, const char *keyword)
{
    qsizetype i = 0;
    for (; keyword[i] != 0; ++i) {
        if (i >= word.size())
            return false;
        char16_t c = word[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        if (c != char16_t(keyword[i]))
            return false;
    }
    return i == word.size();
}

} // namespace

SqlCodeScan::SqlCodeScan(const QString &text, const SqlDialect &dialect)
    : m_text(text)
{
    // A guess of about one item per three characters; the vector still grows past it.
    m_items.reserve(std::size_t(text.size() / 3 + 1));
    // The lexer reads the member copy, not text, because base below is a pointer difference
    // against m_text's data; views into another buffer would give wrong offsets.
    SqlPieceLexer lexer(m_text, dialect);
    SqlPieceLexer::Token token;
    while (lexer.next(token)) {
        const qsizetype base = token.text.data() - m_text.constData();
        switch (token.kind) {
        case Piece::Code:
            addCode(token.text, base);
            break;
        // A line-break piece becomes space, and add joins it to touching white space, so "a \r\n
        // b" gives one space item.
        case Piece::LineBreak:
            add(Kind::Space, base, token.text.size());
            break;
        case Piece::LineComment:
        case Piece::BlockComment:
            add(Kind::Comment, base, token.text.size());
            break;
        // String literals and quoted identifiers stay one item, so nothing inside them is seen as
        // a keyword or symbol.
        case Piece::String:
        case Piece::Identifier:
            add(Kind::Quoted, base, token.text.size());
            break;
        }
    }
}

void SqlCodeScan::add(Kind kind, qsizetype pos, qsizetype len)
{
    // White space across code and line-break pieces is one run.
    if (kind == Kind::Space && !m_items.empty() && m_items.back().kind == Kind::Space && m_items.back().end() == pos) {
        m_items.back().len += len;
        return;
    }
    // An item records the depth outside any parenthesis it opens or closes: "(" keeps the depth
    // before the increment, ")" the one after the decrement. In "f(a)", f, "(" and ")" are at 0
    // and a at 1; an unmatched ")" drives the depth below 0.
    int depth = m_depth;
    if (kind == Kind::Symbol && m_text.at(pos) == u'(')
        ++m_depth;
    else if (kind == Kind::Symbol && m_text.at(pos) == u')')
        depth = --m_depth;
    m_items.push_back({kind, pos, len, depth});
}

void SqlCodeScan::addCode(QStringView piece, qsizetype base)
{
    const qsizetype n = piece.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        // Words and white space runs are taken whole and every other character alone, so "a<=b"
        // gives a, "<", "=" and b.
        if (isWordChar(piece[i])) {
            while (i < n && isWordChar(piece[i]))
                ++i;
            add(Kind::Word, base + start, i - start);
        } else if (isWhiteSpace(piece[i])) {
            while (i < n && isWhiteSpace(piece[i]))
                ++i;
            add(Kind::Space, base + start, i - start);
        } else {
            add(Kind::Symbol, base + start, 1);
            ++i;
        }
    }
}

bool SqlCodeScan::isSignificant(int index) const
{
    const Kind kind = at(index).kind;
    return kind != Kind::Space && kind != Kind::Comment;
}

bool SqlCodeScan::isSymbol(int index, QChar c) const
{
    // Checked bounds let callers pass index - 1 or index + 1 at the list's ends.
    return index >= 0 && index < count() && at(index).kind == Kind::Symbol && m_text[at(index).pos] == c;
}

bool SqlCodeScan::isKeyword(int index, std::initializer_list<const char *> keywords) const
{
    if (index < 0 || index >= count() || at(index).kind != Kind::Word)
        return false;
    // "t.from" names a column, not the keyword.
    if (isSymbol(index - 1, u'.') || isSymbol(index + 1, u'.'))
        return false;
    // The dotted test looks only at the touching items, so "t . from" with blanks between still
    // counts as the keyword.
    const QStringView word = textOf(index);
    for (const char *keyword : keywords) {
        if (sameAscii(word, keyword))
            return true;
    }
    return false;
}

int SqlCodeScan::findKeyword(std::initializer_list<const char *> keywords, int from) const
{
    for (int i = std::max(from, 0); i < count(); ++i) {
        // Depth 0 keeps keywords inside parentheses, such as a sub-query's, out; a from below 0 is
        // taken as 0.
        if (at(i).depth == 0 && isKeyword(i, keywords))
            return i;
    }
    return -1;
}

int SqlCodeScan::nextSignificant(int index) const
{
    for (int i = index + 1; i < count(); ++i) {
        if (isSignificant(i))
            return i;
    }
    return -1;
}

int SqlCodeScan::previousSignificant(int index) const
{
    // Clamping to count() lets callers pass clauseEnd's count() result and get the last
    // significant item.
    for (int i = std::min(index, count()) - 1; i >= 0; --i) {
        if (isSignificant(i))
            return i;
    }
    return -1;
}

int SqlCodeScan::clauseEnd(int keyword, std::initializer_list<const char *> enders) const
{
    if (keyword < 0)
        return count();
    const int depth = at(keyword).depth;
    for (int i = keyword + 1; i < count(); ++i) {
        const Item &item = at(i);
        // A ")" closing a parenthesis opened before the keyword carries the outer depth, so it is
        // lower than the keyword's and ends the clause. Items in nested parentheses are deeper and
        // skipped, so a sub-query's ORDER does not end an outer WHERE.
        if (item.depth < depth)
            return i;
        if (item.depth == depth && (isSymbol(i, u';') || isKeyword(i, enders)))
            return i;
    }
    return count();
}

void SqlCodeScan::nameAfter(int keyword, int &first, int &last) const
{
    first = -1;
    last = -1;
    if (keyword < 0)
        return;
    // The name is the unbroken run from the first significant item: "s.t x" gives s, "." and t,
    // stopping at the blank. When that first item is "(", as for a sub-query, the loop stops at
    // once and first stays -1; a -1 from nextSignificant ends it too.
    for (int i = nextSignificant(keyword); i >= 0 && i < count(); ++i) {
        if (!isSignificant(i) || isSymbol(i, u',') || isSymbol(i, u';') || isSymbol(i, u'(') || isSymbol(i, u')'))
            break;
        if (first < 0)
            first = i;
        last = i;
    }
}
