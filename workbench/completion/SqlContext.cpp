/*
 * Works out what the text before the caret asks completion for, and pulls table bindings and plain
 * words out of a script. tokenize turns the code pieces reported by SqlPieceLexer into words,
 * quoted names, dots, commas and other marks, each with its offsets in the text. at, resolveTable
 * and scriptWords all work on these tokens, so nothing inside comments, strings or quoted names is
 * ever taken for a keyword or a word. at first looks for a qualifier before a dot, and then at the
 * last token before the word at the caret. keywords builds its sorted list once; isKeyword tests
 * against a set made from that list.
 */
#include "workbench/completion/SqlContext.h"

#include "workbench/editor/SqlLexer.h"
#include "workbench/sql/SqlPieceLexer.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// Word is an unquoted run of word characters, "$" and "#", and may be a keyword or a number; Name
// is a quoted identifier with its quotes already removed.
enum class TokenKind { Word, Name, Dot, Comma, Other };

struct Token
{
    TokenKind kind;
    QString text;
    // Offsets into the text given to tokenize, end exclusive, so a caret can be compared with them
    // directly.
    qsizetype start;
    qsizetype end;
};

// Drops the opening quote, and the closing one when it matches the opening, then folds doubled
// quotes to one. With " as the quote, the inner text a""b becomes a"b. A name with no closing
// quote keeps everything after the opening one, and fewer than two characters give an empty
// string.
QString unquoted(QStringView quoted)
{
    if (quoted.size() < 2)
        return QString();
    const QChar quote = quoted.front();
    QString inner = quoted.sliced(1, quoted.size() - (quoted.back() == quote ? 2 : 1)).toString();
    return inner.replace(QString(2, quote), QString(quote));
}

// Words, quoted names, dots and commas of the code; strings count as other tokens, comments as nothing.
std::vector<Token> tokenize(QStringView text)
{
    std::vector<Token> tokens;
    SqlPieceLexer lexer(text);
    SqlPieceLexer::Token piece;
    while (lexer.next(piece)) {
        // The piece's view points into text, so the pointer difference is its offset and every
        // token position refers to the whole text.
        const qsizetype offset = piece.text.data() - text.data();
        switch (piece.kind) {
        case SqlPieceLexer::Piece::Code:
            for (qsizetype i = 0; i < piece.text.size();) {
                const QChar c = piece.text[i];
                // A run of digits also becomes a Word here; scriptWords filters such runs out
                // later.
                if (SqlContext::isWordChar(c) || c == u'$' || c == u'#') {
                    qsizetype j = i + 1;
                    while (j < piece.text.size() &&
                           (SqlContext::isWordChar(piece.text[j]) || piece.text[j] == u'$' || piece.text[j] == u'#'))
                        ++j;
                    tokens.push_back({TokenKind::Word, piece.text.sliced(i, j - i).toString(), offset + i, offset + j});
                    i = j;
                } else {
                    // Whitespace only separates tokens. Every other character becomes a token of
                    // its own, so "<=" gives two Other tokens.
                    if (!c.isSpace()) {
                        const TokenKind kind = c == u'.'   ? TokenKind::Dot
                                               : c == u',' ? TokenKind::Comma
                                                           : TokenKind::Other;
                        tokens.push_back({kind, QString(c), offset + i, offset + i + 1});
                    }
                    ++i;
                }
            }
            break;
        case SqlPieceLexer::Piece::Identifier:
            tokens.push_back({TokenKind::Name, unquoted(piece.text), offset, offset + piece.text.size()});
            break;
        case SqlPieceLexer::Piece::String:
            // A string leaves an Other token with empty text, so it still breaks a run of names:
            // FROM 'x' binds nothing.
            tokens.push_back({TokenKind::Other, QString(), offset, offset + piece.text.size()});
            break;
        // Comments and any other pieces add no token.
        default:
            break;
        }
    }
    return tokens;
}

bool isKeywordToken(const Token &token, std::initializer_list<const char *> words)
{
    if (token.kind != TokenKind::Word)
        return false;
    return std::any_of(words.begin(), words.end(), [&](const char *word) {
        return token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    });
}

bool isNameToken(const Token &token)
{
    // A quoted name counts even when its text is a keyword; a bare word counts only when it is not
    // a keyword.
    return token.kind == TokenKind::Name || (token.kind == TokenKind::Word && !SqlContext::isKeyword(token.text));
}

struct Binding
{
    QString table;
    QString alias;
    // Start offset of the reference's first name token, which resolveTable compares with the
    // caret.
    qsizetype position;
};

// Table references after FROM, JOIN, UPDATE and INTO: name(.name)* [AS] [alias], a list after FROM.
std::vector<Binding> bindings(const std::vector<Token> &tokens)
{
    std::vector<Binding> found;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!isKeywordToken(tokens[i], {"FROM", "JOIN", "UPDATE", "INTO"}))
            continue;
        // Only FROM takes a comma-separated list; after JOIN, UPDATE or INTO the loop ends after
        // one reference.
        const bool list = isKeywordToken(tokens[i], {"FROM"});
        size_t j = i + 1;
        while (j < tokens.size() && isNameToken(tokens[j])) {
            Binding binding{tokens[j].text, QString(), tokens[j].start};
            ++j;
            // Dotted parts are joined into table: "FROM s.t AS x, u" yields {table "s.t", alias
            // "x"} and then {table "u"}.
            while (j + 1 < tokens.size() && tokens[j].kind == TokenKind::Dot && isNameToken(tokens[j + 1])) {
                binding.table += u'.' + tokens[j + 1].text;
                j += 2;
            }
            if (j < tokens.size() && isKeywordToken(tokens[j], {"AS"}))
                ++j;
            // Without AS, any following name that is not a keyword becomes the alias, so "FROM t
            // x" binds x, while "FROM t WHERE" binds no alias.
            if (j < tokens.size() && isNameToken(tokens[j]))
                binding.alias = tokens[j++].text;
            found.push_back(binding);
            if (!list || j >= tokens.size() || tokens[j].kind != TokenKind::Comma)
                break;
            ++j;
        }
    }
    return found;
}

} // namespace

QString SqlContext::trailingWord(const QString &text)
{
    // Scans back from the end: "e.na" gives "na", and text that ends in a blank gives an empty
    // string.
    qsizetype start = text.size();
    while (start > 0 && isWordChar(text.at(start - 1)))
        --start;
    return text.mid(start);
}

SqlContext SqlContext::at(const QString &text, int caret, const QString &typed)
{
    SqlContext context;
    caret = std::clamp(caret, 0, int(text.size()));
    context.filter = trailingWord(typed);
    // The typed text without its filter; a trailing dot here means a qualifier was typed during
    // this opening, e.g. typed "e.na" gives filter "na" and qualifier "e".
    const QString rest = typed.left(typed.size() - context.filter.size());

    // Start of the word characters that end at the caret in the editor text.
    int wordStart = caret;
    while (wordStart > 0 && isWordChar(text.at(wordStart - 1)))
        --wordStart;
    if (rest.endsWith(u'.')) {
        context.qualifier = trailingWord(rest.chopped(1));
        // The dot was the key just pressed: the name before it ends at the caret.
        if (context.qualifier.isEmpty())
            context.qualifier = text.mid(wordStart, caret - wordStart);
    } else if (wordStart > 0 && text.at(wordStart - 1) == u'.') {
        // Otherwise the dot may already be in the text just before the caret's word: text "e.na"
        // with the caret at its end gives qualifier "e".
        context.qualifier = trailingWord(text.left(wordStart - 1));
    }
    if (!context.qualifier.isEmpty()) {
        context.kind = Kind::Field;
        return context;
    }

    // Only the text before the caret's word is tokenized, so a partly typed word is never taken as
    // the previous token.
    const std::vector<Token> tokens = tokenize(QStringView(text).left(wordStart));
    if (tokens.empty())
        return context;
    const Token &previous = tokens.back();
    // TABLE asks for table names here, but bindings does not treat it as a table reference.
    if (isKeywordToken(previous, {"FROM", "JOIN", "UPDATE", "INTO", "TABLE"})) {
        context.kind = Kind::Table;
    } else if (previous.kind == TokenKind::Comma) {
        // A further table of a FROM list: only names, dots, commas and AS back to the FROM.
        for (auto it = tokens.rbegin() + 1; it != tokens.rend(); ++it) {
            if (isKeywordToken(*it, {"FROM"})) {
                context.kind = Kind::Table;
                break;
            }
            if (!(isNameToken(*it) || it->kind == TokenKind::Dot || it->kind == TokenKind::Comma ||
                  isKeywordToken(*it, {"AS"})))
                break;
        }
    }
    return context;
}

QString SqlContext::resolveTable(const QString &text, int caret, const QString &qualifier)
{
    const std::vector<Binding> found = bindings(tokenize(text));
    const Binding *best = nullptr;
    for (const Binding &binding : found) {
        // The qualifier may match the alias or the last dotted part of the table, in any case:
        // qualifier "t" resolves "FROM s.t" to "s.t".
        const QString last = binding.table.mid(binding.table.lastIndexOf(u'.') + 1);
        if (binding.alias.compare(qualifier, Qt::CaseInsensitive) != 0 &&
            last.compare(qualifier, Qt::CaseInsensitive) != 0)
            continue;
        // Strict less-than: when two bindings are equally far from the caret, the earlier one
        // stays.
        if (!best || std::abs(binding.position - caret) < std::abs(best->position - caret))
            best = &binding;
    }
    return best ? best->table : qualifier;
}

QStringList SqlContext::scriptWords(const QString &text, int caret)
{
    QStringList words;
    QSet<QString> seen;
    for (const Token &token : tokenize(text)) {
        // Only bare words of at least two characters that do not start with a digit are kept;
        // quoted names and strings never appear.
        if (token.kind != TokenKind::Word || token.text.size() < 2 || token.text.front().isDigit())
            continue;
        // A word touching the caret at either end is the one being typed and is skipped.
        if (token.start <= caret && caret <= token.end)
            continue;
        // Words are deduplicated case-folded, so the spelling that appears first in the script is
        // the one kept.
        const QString key = token.text.toCaseFolded();
        if (seen.contains(key) || isKeyword(token.text))
            continue;
        seen.insert(key);
        words.append(token.text);
    }
    return words;
}

const QStringList &SqlContext::keywords()
{
    static const QStringList list = [] {
        // The lexer is built on first use: it needs the application object.
        const SqlLexer lexer;
        QStringList words;
        QSet<QString> seen;
        // The words of the lexer's keyword sets 1 and 5 are merged into one list.
        for (int set : {1, 5}) {
            // simplified collapses runs of whitespace, so splitting on a single blank finds every
            // word.
            for (const QByteArray &word : QByteArray(lexer.keywords(set)).simplified().split(' ')) {
                const QString upper = QString::fromLatin1(word).toUpper();
                // Skips empty entries and words that appear in both sets.
                if (!upper.isEmpty() && !seen.contains(upper)) {
                    seen.insert(upper);
                    words.append(upper);
                }
            }
        }
        words.sort();
        return words;
    }();
    return list;
}

bool SqlContext::isKeyword(const QString &word)
{
    // The set is built on the first call; the word is upper-cased because the list holds only
    // upper-case words.
    static const QSet<QString> set(keywords().begin(), keywords().end());
    return set.contains(word.toUpper());
}
