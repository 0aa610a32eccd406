#include "workbench/TSQLParser.h"
#include "foundation/text/TextFiles.h"
#include "workbench/sql/SqlPieceLexer.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace {

using Piece = SqlPieceLexer::Piece;
using Token = SqlPieceLexer::Token;

enum Keyword : std::uint64_t {
    kwAlter = 1ull << 0,
    kwAnalyze = 1ull << 1,
    kwBegin = 1ull << 2,
    kwBy = 1ull << 3,
    kwCall = 1ull << 4,
    kwComment = 1ull << 5,
    kwCommit = 1ull << 6,
    kwCreate = 1ull << 7,
    kwDeclare = 1ull << 8,
    kwDelete = 1ull << 9,
    kwDesc = 1ull << 10,
    kwDescribe = 1ull << 11,
    kwDrop = 1ull << 12,
    kwEnd = 1ull << 13,
    kwExec = 1ull << 14,
    kwExecute = 1ull << 15,
    kwExplain = 1ull << 16,
    kwFrom = 1ull << 17,
    kwGrant = 1ull << 18,
    kwInsert = 1ull << 19,
    kwInto = 1ull << 20,
    kwMerge = 1ull << 21,
    kwOn = 1ull << 22,
    kwOrder = 1ull << 23,
    kwPlan = 1ull << 24,
    kwPurge = 1ull << 25,
    kwRename = 1ull << 26,
    kwReplace = 1ull << 27,
    kwRevoke = 1ull << 28,
    kwRollback = 1ull << 29,
    kwSavepoint = 1ull << 30,
    kwSelect = 1ull << 31,
    kwSet = 1ull << 32,
    kwTransaction = 1ull << 33,
    kwTruncate = 1ull << 34,
    kwUpdate = 1ull << 35,
    kwUsing = 1ull << 36,
    kwWhere = 1ull << 37,
};

using KeywordMask = std::uint64_t;

struct KeywordEntry
{
    std::string_view name;
    Keyword bit;
};

// Sorted by name, so that the keywords of one first letter stand together.
constexpr std::array<KeywordEntry, 38> keywordTable{{
    {"ALTER", kwAlter},
    {"ANALYZE", kwAnalyze},
    {"BEGIN", kwBegin},
    {"BY", kwBy},
    {"CALL", kwCall},
    {"COMMENT", kwComment},
    {"COMMIT", kwCommit},
    {"CREATE", kwCreate},
    {"DECLARE", kwDeclare},
    {"DELETE", kwDelete},
    {"DESC", kwDesc},
    {"DESCRIBE", kwDescribe},
    {"DROP", kwDrop},
    {"END", kwEnd},
    {"EXEC", kwExec},
    {"EXECUTE", kwExecute},
    {"EXPLAIN", kwExplain},
    {"FROM", kwFrom},
    {"GRANT", kwGrant},
    {"INSERT", kwInsert},
    {"INTO", kwInto},
    {"MERGE", kwMerge},
    {"ON", kwOn},
    {"ORDER", kwOrder},
    {"PLAN", kwPlan},
    {"PURGE", kwPurge},
    {"RENAME", kwRename},
    {"REPLACE", kwReplace},
    {"REVOKE", kwRevoke},
    {"ROLLBACK", kwRollback},
    {"SAVEPOINT", kwSavepoint},
    {"SELECT", kwSelect},
    {"SET", kwSet},
    {"TRANSACTION", kwTransaction},
    {"TRUNCATE", kwTruncate},
    {"UPDATE", kwUpdate},
    {"USING", kwUsing},
    {"WHERE", kwWhere},
}};

constexpr std::size_t longestKeyword = 11;

constexpr bool tableIsSorted()
{
    for (std::size_t i = 1; i < keywordTable.size(); ++i) {
        if (!(keywordTable[i - 1].name < keywordTable[i].name))
            return false;
    }
    return true;
}
static_assert(tableIsSorted());

// Surrogates count as word characters so that a character outside the basic plane never splits a word.
constexpr std::array<bool, 128> asciiWordChars = [] {
    std::array<bool, 128> word{};
    for (int c = 0; c < 128; ++c)
        word[std::size_t(c)] = QChar::isLetterOrNumber(char32_t(c)) || c == '_' || c == '$' || c == '#';
    return word;
}();

inline bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 ? asciiWordChars[u] : c.isLetterOrNumber() || c.isSurrogate();
}

bool isWhiteSpace(QChar c)
{
    return c.unicode() <= 32;
}

// Where the keywords of each first letter start in the table, so that a word is compared with a few of them.
constexpr std::array<std::uint8_t, 27> letterStarts = [] {
    std::array<std::uint8_t, 27> starts{};
    std::size_t at = 0;
    for (int letter = 0; letter <= 26; ++letter) {
        while (at < keywordTable.size() && keywordTable[at].name[0] - 'A' < letter)
            ++at;
        starts[std::size_t(letter)] = std::uint8_t(at);
    }
    return starts;
}();

// For each length and first letter, the last letters of the keywords: most words of a statement are names, and
// their length and two letters settle them before any keyword is compared.
constexpr std::array<std::array<std::uint32_t, 26>, longestKeyword + 1> lastLetters = [] {
    std::array<std::array<std::uint32_t, 26>, longestKeyword + 1> last{};
    for (const KeywordEntry &entry : keywordTable)
        last[entry.name.size()][std::size_t(entry.name.front() - 'A')] |= 1u << (entry.name.back() - 'A');
    return last;
}();

// The letter's place in the alphabet whatever its case; 26 or more for any other character.
inline std::size_t letterIndex(char16_t c)
{
    return std::size_t(int(c | 0x20) - int(u'a'));
}

KeywordMask keywordOf(QStringView word)
{
    if (word.size() < 2 || word.size() > qsizetype(longestKeyword))
        return 0;
    const std::size_t first = letterIndex(word.front().unicode());
    const std::size_t last = letterIndex(word.back().unicode());
    if (first >= 26 || last >= 26 || !(lastLetters[std::size_t(word.size())][first] & (1u << last)))
        return 0;
    // Setting the case bit folds only a letter's two cases together: the keywords are all letters.
    for (std::size_t i = letterStarts[first]; i < letterStarts[first + 1]; ++i) {
        const std::string_view name = keywordTable[i].name;
        if (qsizetype(name.size()) != word.size())
            continue;
        qsizetype k = 1;
        while (k < word.size() && (word[k].unicode() | 0x20) == (name[std::size_t(k)] | 0x20))
            ++k;
        if (k == word.size())
            return KeywordMask(keywordTable[i].bit);
    }
    return 0;
}

bool has(KeywordMask m, KeywordMask bits)
{
    return (m & bits) != 0;
}

bool hasAll(KeywordMask m, KeywordMask bits)
{
    return (m & bits) == bits;
}

// The predicates over the set of keywords that a text holds.
bool maskIsInsert(KeywordMask m)
{
    return hasAll(m, kwInsert | kwInto);
}

bool maskIsUpdate(KeywordMask m)
{
    return hasAll(m, kwUpdate | kwSet);
}

bool maskIsDelete(KeywordMask m)
{
    return has(m, kwDelete);
}

bool maskIsMerge(KeywordMask m)
{
    return hasAll(m, kwMerge | kwInto | kwOn | kwUsing);
}

bool maskIsExplainPlan(KeywordMask m)
{
    return hasAll(m, kwExplain | kwPlan);
}

bool maskIsSelect(KeywordMask m)
{
    if (!has(m, kwSelect) || has(m, kwCreate | kwReplace))
        return false;
    if (hasAll(m, kwUpdate | kwSelect) && has(m, kwFrom))
        return false;
    if (maskIsInsert(m))
        return false;
    return !maskIsExplainPlan(m);
}

bool maskIsDDL(KeywordMask m)
{
    bool ddl =
        has(m, kwCreate | kwAlter | kwAnalyze | kwDrop | kwTruncate | kwComment | kwRename | kwDesc | kwDescribe) ||
        (has(m, kwSet) && !maskIsUpdate(m));
    // "ORDER BY x DESC" is a sort order, not a describe command.
    if (hasAll(m, kwDesc | kwOrder | kwBy))
        ddl = false;
    return ddl;
}

bool maskIsExec(KeywordMask m)
{
    return has(m, kwExec | kwExecute | kwCall | kwAnalyze | kwDeclare) || hasAll(m, kwBegin | kwEnd);
}

bool maskIsTCL(KeywordMask m)
{
    return has(m, kwCommit | kwRollback | kwSavepoint) || hasAll(m, kwSet | kwTransaction);
}

bool maskIsDCL(KeywordMask m)
{
    return has(m, kwGrant | kwRevoke);
}

enum class Kind { Unknown, Empty, Select, DDL, Exec, Delete, Update, Insert, Merge, DCL, TCL, Plan };

// Kinds are tested in a fixed order and the last true test wins.
Kind commandKind(KeywordMask m, bool empty)
{
    Kind kind = empty ? Kind::Empty : Kind::Unknown;
    if (maskIsSelect(m))
        kind = Kind::Select;
    if (maskIsDDL(m))
        kind = Kind::DDL;
    if (maskIsExec(m))
        kind = Kind::Exec;
    if (maskIsDelete(m))
        kind = Kind::Delete;
    if (maskIsUpdate(m))
        kind = Kind::Update;
    if (maskIsInsert(m))
        kind = Kind::Insert;
    if (maskIsMerge(m))
        kind = Kind::Merge;
    if (maskIsDCL(m))
        kind = Kind::DCL;
    if (maskIsTCL(m))
        kind = Kind::TCL;
    if (maskIsExplainPlan(m))
        kind = Kind::Plan;
    return kind;
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Unknown:
        break;
    case Kind::Empty:
        return QStringLiteral("EMPTY");
    case Kind::Select:
        return QStringLiteral("SELECT");
    case Kind::DDL:
        return QStringLiteral("DDL");
    case Kind::Exec:
        return QStringLiteral("EXEC");
    case Kind::Delete:
        return QStringLiteral("DELETE");
    case Kind::Update:
        return QStringLiteral("UPDATE");
    case Kind::Insert:
        return QStringLiteral("INSERT");
    case Kind::Merge:
        return QStringLiteral("MERGE");
    case Kind::DCL:
        return QStringLiteral("DCL");
    case Kind::TCL:
        return QStringLiteral("TCL");
    case Kind::Plan:
        return QStringLiteral("PLAN");
    }
    return QStringLiteral("UNKNOWN");
}

// A statement whose kind is DELETE or UPDATE touches every row unless it has a WHERE; an upsert or a
// MERGE is classified as INSERT or MERGE and so is not caught by that test.
bool statementIsDangerous(KeywordMask m)
{
    if (has(m, kwAlter | kwDrop | kwPurge | kwTruncate))
        return true;
    const Kind kind = commandKind(m, false);
    return (kind == Kind::Delete || kind == Kind::Update) && !has(m, kwWhere);
}

// Judges each statement of a text for danger by the keywords of its code pieces. Every ";" and every line
// that holds only "/" or "GO" ends a statement. REPLACE and TRUNCATE followed by "(" are the string and
// number functions, not statements, so they wait for the next code character to decide.
class KeywordScanner
{
public:
    void scan(QStringView text, const SqlDialect &dialect)
    {
        SqlPieceLexer lexer(text, dialect);
        Token token;
        while (lexer.next(token)) {
            switch (token.kind) {
            case Piece::Code:
                code(token.text);
                break;
            case Piece::String:
            case Piece::Identifier:
                settlePending(false);
                m_lineOther = true;
                break;
            case Piece::LineBreak:
                endLine();
                break;
            case Piece::LineComment:
            case Piece::BlockComment:
                break;
            }
        }
        endLine();
        endStatement();
    }

    bool dangerous() const { return m_dangerous; }

private:
    void code(QStringView piece)
    {
        const qsizetype n = piece.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = piece[i];
            if (isWordChar(c)) {
                const qsizetype start = i;
                while (i < n && isWordChar(piece[i]))
                    ++i;
                word(piece.sliced(start, i - start));
                continue;
            }
            ++i;
            if (isWhiteSpace(c))
                continue;
            settlePending(c == u'(');
            noteLineCode(QStringView(&c, 1));
            if (c == u';')
                endStatement();
        }
    }

    void word(QStringView w)
    {
        settlePending(false);
        noteLineCode(w);
        const KeywordMask bit = keywordOf(w);
        if (bit == kwReplace || bit == kwTruncate)
            m_pending = bit;
        else
            m_statement |= bit;
    }

    void settlePending(bool functionCall)
    {
        if (m_pending != 0 && !functionCall)
            m_statement |= m_pending;
        m_pending = 0;
    }

    // Remembers enough of a line to see whether it is a lone "/" or "GO" delimiter line.
    void noteLineCode(QStringView part)
    {
        if (m_lineParts == 0)
            m_lineFirst = part.size() <= 2 ? part.toString() : QString();
        ++m_lineParts;
    }

    void endLine()
    {
        const bool delimiterLine = m_lineParts == 1 && !m_lineOther &&
                                   (m_lineFirst == u"/" || m_lineFirst.compare(u"GO", Qt::CaseInsensitive) == 0);
        m_lineParts = 0;
        m_lineOther = false;
        if (delimiterLine)
            endStatement();
    }

    void endStatement()
    {
        settlePending(false);
        if (statementIsDangerous(m_statement))
            m_dangerous = true;
        m_statement = 0;
    }

    KeywordMask m_statement = 0;
    KeywordMask m_pending = 0;
    bool m_dangerous = false;
    int m_lineParts = 0;
    bool m_lineOther = false;
    QString m_lineFirst;
};

// The keywords of a whole text in one pass. Comments are passed over, quoted texts end a pending REPLACE or
// TRUNCATE as KeywordScanner does.
TSQLParser::Keywords keywordsOf(QStringView text, const SqlDialect &dialect)
{
    TSQLParser::Keywords keywords;
    SqlPieceLexer lexer(text, dialect);
    Token token;
    while (lexer.next(token)) {
        if (token.kind == Piece::String || token.kind == Piece::Identifier) {
            keywords.quoted();
            continue;
        }
        if (token.kind != Piece::Code)
            continue;
        const QStringView code = token.text;
        const qsizetype n = code.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = code[i];
            if (isWordChar(c)) {
                const qsizetype start = i;
                while (i < n && isWordChar(code[i]))
                    ++i;
                keywords.word(code.sliced(start, i - start));
                continue;
            }
            ++i;
            if (!isWhiteSpace(c))
                keywords.symbol(c);
        }
    }
    return keywords;
}

// Line breaks become CR LF and the last line gets one too, as splitting into lines and joining
// them again would do. lineOpen tells whether text has been seen since the last line break.
void appendJoined(QString &out, QStringView piece, bool &lineOpen)
{
    const qsizetype n = piece.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = piece[i];
        if (c != u'\r' && c != u'\n')
            continue;
        out += piece.sliced(start, i - start);
        out += TextFiles::LineEnd;
        if (c == u'\r' && i + 1 < n && piece[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n) {
        out += piece.sliced(start);
        lineOpen = true;
    } else if (n > 0) {
        lineOpen = false;
    }
}

// Line breaks that are not CR LF already, each of which grows by one character when joined.
qsizetype loneLineBreaks(QStringView text)
{
    qsizetype count = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == u'\n')
            ++count;
        else if (text[i] == u'\r' && (i + 1 == n || text[i + 1] != u'\n'))
            ++count;
        else if (text[i] == u'\r')
            ++i;
    }
    return count;
}

// DeleteOneLineComment for a text that holds no comment and no CR, in one pass: each line break outside quotes
// becomes CR LF, and a last line that does not end in one gets it. False for other texts, with out emptied;
// such a text holds no block comment either.
bool joinedWithoutComments(QStringView text, QString &out)
{
    const qsizetype n = text.size();
    // Room for the last CR LF and a few line breaks; more is made when a text has more of them.
    qsizetype room = n + 2 + 16;
    out.resize(room);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    qsizetype length = 0;
    char16_t quote = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // Line breaks, comments and the quoting forms that differ between engines go the long way.
        if (c == u'\r' || c == u'$' || c == u'\\' || c == u'[' || c == u'#' ||
            ((c == u'-' || c == u'/') && i + 1 < n && text[i + 1] == (c == u'-' ? u'-' : u'*'))) {
            out.clear();
            return false;
        }
        if (quote != 0) {
            // A doubled quote leaves and enters again, which is the same for line breaks.
            if (c == quote)
                quote = 0;
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
        } else if (c == u'\n') {
            // This CR, the rest of the text and the last CR LF.
            if (length + 1 + (n - i) + 2 > room) {
                room = std::max(room + room / 2, length + 1 + (n - i) + 2 + 16);
                out.resize(room);
                to = reinterpret_cast<char16_t *>(out.data());
            }
            to[length++] = u'\r';
        }
        to[length++] = c;
    }
    // The last line is open unless the text ends in a line break outside quotes.
    if (n > 0 && !(text[n - 1] == u'\n' && quote == 0)) {
        to[length++] = u'\r';
        to[length++] = u'\n';
    }
    out.truncate(length);
    return true;
}

// DeleteOneLineComment for any text, piece by piece.
QString withoutLineComments(QStringView text, const SqlDialect &dialect)
{
    QString out;
    out.reserve(text.size() + loneLineBreaks(text) + 2);
    bool lineOpen = false;
    SqlPieceLexer lexer(text, dialect);
    Token token;
    while (lexer.next(token)) {
        switch (token.kind) {
        case Piece::LineComment:
            lineOpen = true;
            break;
        case Piece::String:
        case Piece::Identifier:
            // Quoted text is data: its line breaks stay exactly as written.
            out += token.text;
            lineOpen = true;
            break;
        case Piece::Code:
        case Piece::LineBreak:
        case Piece::BlockComment:
            appendJoined(out, token.text, lineOpen);
            break;
        }
    }
    if (lineOpen)
        out += TextFiles::LineEnd;
    return out;
}

QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.sliced(start));
    return lines;
}

} // namespace

bool TSQLParser::isSQLEmpty(QStringView text)
{
    return text.size() < 5;
}

bool TSQLParser::isSelect(const QString &text, const SqlDialect &dialect)
{
    return maskIsSelect(keywordsOf(text, dialect).mask());
}

bool TSQLParser::isInsert(const QString &text, const SqlDialect &dialect)
{
    return maskIsInsert(keywordsOf(text, dialect).mask());
}

bool TSQLParser::isUpdate(const QString &text)
{
    return maskIsUpdate(keywordsOf(text, SqlDialect::generic()).mask());
}

bool TSQLParser::isDelete(const QString &text)
{
    return maskIsDelete(keywordsOf(text, SqlDialect::generic()).mask());
}

bool TSQLParser::isMerge(const QString &text)
{
    return maskIsMerge(keywordsOf(text, SqlDialect::generic()).mask());
}

bool TSQLParser::isDDL(const QString &text)
{
    return maskIsDDL(keywordsOf(text, SqlDialect::generic()).mask());
}

bool TSQLParser::isExec(const QString &text)
{
    return maskIsExec(keywordsOf(text, SqlDialect::generic()).mask());
}

bool TSQLParser::isTCL(const QString &text)
{
    return maskIsTCL(keywordsOf(text, SqlDialect::generic()).mask());
}

bool TSQLParser::isDCL(const QString &text)
{
    return maskIsDCL(keywordsOf(text, SqlDialect::generic()).mask());
}

bool TSQLParser::isExplainPlan(const QString &text)
{
    return maskIsExplainPlan(keywordsOf(text, SqlDialect::generic()).mask());
}

bool TSQLParser::isMultiScript(const QString &text, const QString &delimiter)
{
    if (text.size() < 2 || delimiter.isEmpty())
        return false;
    const qsizetype first = text.indexOf(delimiter);
    if (first < 0)
        return false;
    if (has(keywordsOf(text, SqlDialect::generic()).mask(), kwDeclare))
        return false;
    // Occurrences may overlap: a further one may start just after the previous one's start.
    return text.indexOf(delimiter, first + 1) >= 0;
}

bool TSQLParser::isDangerCode(const QString &text, const SqlDialect &dialect)
{
    KeywordScanner scanner;
    scanner.scan(text, dialect);
    return scanner.dangerous();
}

bool TSQLParser::isSQLCommand(const QString &text)
{
    return !isSQLEmpty(text) && getSQLCommandType(text) != u"UNKNOWN";
}

QString TSQLParser::getSQLCommandType(QStringView sqlscript, const SqlDialect &dialect)
{
    return keywordsOf(sqlscript, dialect).kind(isSQLEmpty(sqlscript));
}

QString TSQLParser::getSQLType(const QString &text)
{
    if (isMultiScript(text, QStringLiteral(";")))
        return QStringLiteral("Multi script");
    const KeywordMask m = keywordsOf(text, SqlDialect::generic()).mask();
    if (maskIsDDL(m))
        return QStringLiteral("DDL Script");
    if (maskIsDelete(m))
        return QStringLiteral("Delete Script");
    if (maskIsInsert(m))
        return QStringLiteral("Insert Script");
    if (maskIsUpdate(m))
        return QStringLiteral("Update Script");
    if (maskIsSelect(m))
        return QStringLiteral("Select Script");
    return QStringLiteral("Noname");
}

QString TSQLParser::DeleteString(const QString &text, const SqlDialect &dialect)
{
    QString out;
    out.reserve(text.size());
    SqlPieceLexer lexer(text, dialect);
    Token token;
    while (lexer.next(token)) {
        if (token.kind != Piece::String)
            out += token.text;
    }
    return out;
}

QString TSQLParser::DeleteOneLineComment(QStringView text, const SqlDialect &dialect)
{
    if (QString quick; joinedWithoutComments(text, quick))
        return quick;
    return withoutLineComments(text, dialect);
}

QString TSQLParser::DeleteComment(const QString &text, const SqlDialect &dialect)
{
    QString out;
    out.reserve(text.size());
    SqlPieceLexer lexer(text, dialect);
    Token token;
    while (lexer.next(token)) {
        if (token.kind != Piece::BlockComment)
            out += token.text;
    }
    return out;
}

QString TSQLParser::DeleteAllComments(QStringView text, const SqlDialect &dialect)
{
    // Most statements hold no comment at all, and their one pass leaves no block comment to look for.
    if (QString quick; joinedWithoutComments(text, quick))
        return quick;
    return DeleteComment(withoutLineComments(text, dialect), dialect);
}

QString TSQLParser::DeleteEmptyLines(const QString &text)
{
    QString out;
    out.reserve(text.size() + loneLineBreaks(text) + 2);
    for (const QStringView line : splitLines(text)) {
        const bool blank = std::all_of(line.begin(), line.end(), [](QChar c) { return c == u' '; });
        if (blank)
            continue;
        out += line;
        out += TextFiles::LineEnd;
    }
    return out;
}

QString TSQLParser::DeleteLastDelimiter(const QString &text, const QString &Delimiter)
{
    if (Delimiter.isEmpty())
        return text;
    const qsizetype at = text.lastIndexOf(Delimiter);
    if (at < 0)
        return text;
    const QStringView rest = QStringView(text).sliced(at + Delimiter.size());
    if (!std::all_of(rest.begin(), rest.end(), isWhiteSpace))
        return text;
    QString result = text;
    result.remove(at, Delimiter.size());
    return result;
}

void TSQLParser::Keywords::word(QStringView word)
{
    settle(false);
    const KeywordMask bit = keywordOf(word);
    if (bit == kwReplace || bit == kwTruncate)
        m_pending = bit;
    else
        m_mask |= bit;
}

QString TSQLParser::Keywords::kind(bool empty) const
{
    return kindName(commandKind(mask(), empty));
}

QString TSQLParser::Version()
{
    return QStringLiteral("4.1");
}
