#include "workbench/sqlform/ScriptSplitter.h"

#include "workbench/TSQLParser.h"
#include "workbench/sql/SqlPieceLexer.h"

#include <QHash>
#include <QRegularExpression>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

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

// The statement's code and quoted pieces with its comments as blanks, on one line.
QString withoutComments(QStringView statement, const SqlDialect &dialect)
{
    QString out;
    out.reserve(statement.size());
    SqlPieceLexer lexer(statement, dialect);
    SqlPieceLexer::Token token;
    while (lexer.next(token)) {
        if (token.kind == SqlPieceLexer::Piece::Code || token.kind == SqlPieceLexer::Piece::String ||
            token.kind == SqlPieceLexer::Piece::Identifier)
            out += token.text;
        else
            out += u' ';
    }
    return out;
}

// The parts of text between the commas outside quotes and parentheses.
QStringList topLevelParts(const QString &text, bool backslash)
{
    QStringList parts;
    qsizetype start = 0;
    int parens = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            i = SqlPieceLexer::quotedEnd(text, i + 1, c, backslash && c != u'`') - 1;
        } else if (c == u'(') {
            ++parens;
        } else if (c == u')') {
            --parens;
        } else if (c == u',' && parens == 0) {
            parts.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    parts.append(text.mid(start));
    return parts;
}

QString unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == u'\'' || value.front() == u'"') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// How a SET of MariaDB leaves the backslash rule, given the rule before it (backslash) and the rules that
// user variables saved (SET @old = @@sql_mode, as dumps do); nothing when it sets no sql_mode.
std::optional<bool> sqlModeRuleAfter(const QString &statement, bool backslash, QHash<QString, bool> &saved)
{
    static const QRegularExpression set(QStringLiteral("^\\s*SET\\s+(.*)$"),
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = set.match(statement);
    if (!m.hasMatch())
        return std::nullopt;
    static const QRegularExpression scope(
        QStringLiteral("^\\s*(?:(SESSION|LOCAL|GLOBAL)\\s+|@@(SESSION|LOCAL|GLOBAL)\\.|@@)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression currentMode(QStringLiteral("^@@(?:SESSION\\.|LOCAL\\.)?SQL_MODE$"),
                                                QRegularExpression::CaseInsensitiveOption);
    std::optional<bool> rule;
    bool global = false;
    for (const QString &part : topLevelParts(m.captured(1), backslash)) {
        qsizetype eq = part.indexOf(u'=');
        if (eq < 0)
            return rule;
        QString name = part.left(eq).trimmed();
        if (name.endsWith(u':'))
            name.chop(1);
        const QString value = part.mid(eq + 1).trimmed();
        // A scope word holds for the assignments after it, up to the next one.
        if (const QRegularExpressionMatch s = scope.match(name); s.hasMatch()) {
            const QString word = (s.captured(1) + s.captured(2)).toUpper();
            if (!word.isEmpty())
                global = word == u"GLOBAL";
            name = name.mid(s.capturedEnd()).trimmed();
        }
        const bool now = rule.value_or(backslash);
        if (name.startsWith(u'@')) {
            if (currentMode.match(value).hasMatch())
                saved.insert(name.toLower(), now);
            continue;
        }
        if (global || name.compare(u"sql_mode", Qt::CaseInsensitive) != 0)
            continue;
        if (value.startsWith(u'@') && !value.startsWith(u"@@")) {
            if (const auto found = saved.constFind(value.toLower()); found != saved.cend())
                rule = *found;
            continue;
        }
        if (currentMode.match(value).hasMatch())
            continue;
        const bool names = value.contains(QLatin1StringView("NO_BACKSLASH_ESCAPES"), Qt::CaseInsensitive);
        if (value.front() == u'\'' || value.front() == u'"' || value.compare(u"DEFAULT", Qt::CaseInsensitive) == 0)
            rule = !names;
        else if (value.startsWith(QLatin1StringView("REPLACE"), Qt::CaseInsensitive) && names)
            rule = true;
        else if (names)
            rule = false;
    }
    return rule;
}

// How a SET or RESET of PostgreSQL leaves the backslash rule; nothing when it sets no
// standard_conforming_strings.
std::optional<bool> conformingRuleAfter(const QString &statement)
{
    static const QRegularExpression set(
        QStringLiteral(
            "^\\s*SET\\s+(?:SESSION\\s+|LOCAL\\s+)?standard_conforming_strings\\s*(?:=|\\bTO\\b)\\s*(.*?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression reset(QStringLiteral("^\\s*RESET\\s+(?:standard_conforming_strings|ALL)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (reset.match(statement).hasMatch())
        return false;
    const QRegularExpressionMatch m = set.match(statement);
    if (!m.hasMatch())
        return std::nullopt;
    const QString value = unquoted(m.captured(1)).toLower();
    for (const char *off : {"off", "of", "false", "f", "no", "n", "0"}) {
        if (value == QLatin1StringView(off))
            return true;
    }
    return false;
}

class Splitter
{
    // A block open at the place read, with the parentheses open where it started.
    enum class Block : quint8 { Begin, CaseExpression, CaseStatement, If, Loop, While, Repeat };
    struct OpenBlock
    {
        Block kind;
        int parens;
    };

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
        m_lexer = &lexer;
        SqlPieceLexer::Token token;
        bool lineStart = true;
        while (!m_ended) {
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
            if (lineStart && m_lineDelimiter && m_blocks.empty() && !m_delimiter.isEmpty()) {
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
                m_lastWord = {};
                m_lastSymbol = QChar();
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

    void sendTo(const ScriptSplitter::RangeSink *sink) { m_sink = sink; }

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
        m_clientCommand = true;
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
                ((m_blocks.empty() && (m_parens == 0 || !m_dialect.parenthesesHoldDelimiter)) || m_commandDelimiter) &&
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
                m_lastWord = m_text.sliced(i, wordEnd - i);
                m_lastSymbol = QChar();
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
                m_lastWord = {};
                m_lastSymbol = QChar();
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
                m_lastSymbol2 = m_lastSymbol;
                m_lastSymbol = c;
                m_lastWord = {};
            }
            m_keywords.symbol(c);
            if (c == u';') {
                m_declaring = false;
                m_handler = false;
            } else if (c == u'(')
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

    // The first character of code after pos, past blanks, line breaks and comments; none at the end.
    QChar nextChar(qsizetype pos) const
    {
        const qsizetype n = m_text.size();
        for (;;) {
            while (pos < n && m_text.at(pos).isSpace())
                ++pos;
            const QStringView rest = m_text.sliced(pos);
            if (rest.startsWith(u"--") || (m_dialect.hashComments && rest.startsWith(u'#'))) {
                const qsizetype end = m_text.indexOf(u'\n', pos);
                pos = end < 0 ? n : end;
            } else if (rest.startsWith(u"/*")) {
                const qsizetype end = m_text.indexOf(u"*/", pos + 2);
                pos = end < 0 ? n : end + 2;
            } else {
                return pos < n ? m_text.at(pos) : QChar();
            }
        }
    }

    static bool isOperator(QChar c) { return c != QChar() && QStringView(u".,(=<>+-*/%|&^!~@").contains(c); }

    bool lastWordIs(std::initializer_list<const char *> words) const
    {
        if (m_lastWord.isEmpty())
            return false;
        for (const char *w : words) {
            if (sameWord(m_lastWord, QLatin1StringView(w)))
                return true;
        }
        return false;
    }

    // The word just read stands where a name or a value does, by what comes before it: after a dot, a comma or
    // an operator, or after a word that a name or an expression follows.
    bool namePlaceBefore() const
    {
        if (isOperator(m_lastSymbol))
            return true;
        return lastWordIs({"SET",     "SELECT", "DECLARE", "FUNCTION", "PROCEDURE", "TRIGGER", "TABLE", "ON",
                           "INTO",    "FROM",   "WHERE",   "AND",      "OR",        "NOT",     "BY",    "RETURN",
                           "RETURNS", "WHEN",   "IF",      "ELSEIF",   "ELSIF",     "WHILE",   "UNTIL", "IN",
                           "CALL",    "UPDATE", "JOIN",    "LIKE",     "DISTINCT",  "VALUES",  "CASE",  "USING"});
    }

    // A BEGIN that ends at end is a name or a value: inside parentheses, qualified, or used in an expression.
    bool beginIsName(qsizetype end) const
    {
        if (m_parens > 0 || namePlaceBefore())
            return true;
        const QChar after = nextChar(end);
        // begin := ..., and a label called begin.
        if (after == u':')
            return true;
        return isOperator(after) || after == u')' || after == u';';
    }

    // The word just read starts a statement inside a block: after ";", a label, or a word that a statement follows.
    bool statementPlace() const
    {
        if (m_lastSymbol == u';' || m_lastSymbol == u':' || (m_lastSymbol == u'>' && m_lastSymbol2 == u'>'))
            return true;
        if (lastWordIs({"DO", "LOOP", "REPEAT", "BEGIN"}))
            return true;
        // THEN and ELSE of a CASE expression are followed by values.
        if (lastWordIs({"THEN", "ELSE"}))
            return m_blocks.empty() || m_blocks.back().kind != Block::CaseExpression;
        return m_package && lastWordIs({"AS", "IS"});
    }

    void open(Block kind) { m_blocks.push_back({kind, m_parens}); }

    // A statement of the compound kind of the dialect starts with the word that ends at end (MariaDB runs IF, CASE,
    // LOOP, WHILE, REPEAT and BEGIN NOT ATOMIC outside routines, a label before some of them).
    bool compoundStart(QStringView w, qsizetype end)
    {
        if (sameWord(w, QLatin1StringView("BEGIN"))) {
            if (!sameWord(nextWord(end), QLatin1StringView("NOT")))
                return false;
            open(Block::Begin);
            return true;
        }
        if (const std::optional<Block> kind = statementBlock(w)) {
            open(*kind);
            return true;
        }
        // A label: the statement it names follows.
        const QChar after = nextChar(end);
        return after == u':' && nextChar(m_text.indexOf(u':', end) + 1) != u'=';
    }

    // The block a compound statement opens with the word w, where a statement starts.
    std::optional<Block> statementBlock(QStringView w) const
    {
        if (!m_dialect.compoundStatements)
            return std::nullopt;
        static const std::pair<const char *, Block> openers[] = {{"IF", Block::If},
                                                                 {"CASE", Block::CaseStatement},
                                                                 {"LOOP", Block::Loop},
                                                                 {"WHILE", Block::While},
                                                                 {"REPEAT", Block::Repeat}};
        for (const auto &[word, kind] : openers) {
            if (sameWord(w, QLatin1StringView(word)))
                return kind;
        }
        return std::nullopt;
    }

    void word(QStringView w, qsizetype end)
    {
        ++m_words;
        const bool afterEnd = end == m_afterEnd;
        if (m_words == 1) {
            m_create = sameWord(w, QLatin1StringView("CREATE"));
            m_copy = m_dialect.clientCopy && sameWord(w, QLatin1StringView("COPY"));
            m_routine = m_dialect.compoundStatements && compoundStart(w, end);
            m_sessionSetting = m_dialect.stringRuleSetting != SqlDialect::StringRuleSetting::None &&
                               (sameWord(w, QLatin1StringView("SET")) || sameWord(w, QLatin1StringView("RESET")));
            return;
        }
        if (m_copy) {
            copyWord(w);
            return;
        }
        if (m_create && !m_routine && m_words <= 6) {
            for (const char *kind : {"TRIGGER", "PROCEDURE", "FUNCTION", "PACKAGE", "PROC", "EVENT"}) {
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
        // A word after a dot is a name, whatever it spells (NEW.begin, t.end).
        if (m_lastSymbol == u'.')
            return;
        if (sameWord(w, QLatin1StringView("HANDLER"))) {
            // The statement of DECLARE ... HANDLER FOR conditions follows its conditions.
            m_handler = true;
            return;
        }
        if (m_package && (sameWord(w, QLatin1StringView("AS")) || sameWord(w, QLatin1StringView("IS")))) {
            // A package has no BEGIN of its own: its AS opens the level its last END closes. Inside it, the AS of
            // a procedure or function with a body means that a BEGIN of that routine follows.
            if (!m_packageOpen) {
                m_packageOpen = true;
                open(Block::Begin);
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
            if (beginIsName(end))
                return;
            // In a routine's heading any BEGIN that is no name opens its body; inside a body, only one that starts a
            // statement opens a block (BEGIN ATOMIC and BEGIN NOT ATOMIC always do).
            const bool atomic =
                sameWord(after, QLatin1StringView("ATOMIC")) || sameWord(after, QLatin1StringView("NOT"));
            if (!m_blocks.empty() && !atomic && !m_handler && !statementPlace())
                return;
            m_handler = false;
            if (m_package && m_blocks.size() == 1 && m_pendingBodies == 0)
                return; // the package body's own start-up part, closed by the package's END
            if (m_pendingBodies > 0)
                --m_pendingBodies;
            open(Block::Begin);
        } else if (sameWord(w, QLatin1StringView("CASE"))) {
            open(statementPlace() && statementBlock(w) ? Block::CaseStatement : Block::CaseExpression);
        } else if (sameWord(w, QLatin1StringView("END")) && !m_blocks.empty()) {
            // A column or variable called end, and an END inside parentheses that closes nothing opened in them.
            if (m_blocks.back().parens != m_parens || namePlaceBefore())
                return;
            // END IF, END LOOP ... close blocks of their own kind, where the dialect counts them, and nothing else;
            // END CASE and a bare END close the innermost block.
            const QStringView after = nextWord(end);
            if (!after.isEmpty())
                m_afterEnd = after.data() - m_text.data() + after.size();
            for (const char *closer : {"IF", "LOOP", "WHILE", "REPEAT", "FOR"}) {
                if (sameWord(after, QLatin1StringView(closer))) {
                    if (statementBlock(after) == m_blocks.back().kind)
                        m_blocks.pop_back();
                    return;
                }
            }
            // A bare END never closes IF, LOOP, WHILE or REPEAT: any such block counted by mistake goes with it.
            while (m_blocks.size() > 1 && m_blocks.back().kind != Block::Begin &&
                   m_blocks.back().kind != Block::CaseExpression && m_blocks.back().kind != Block::CaseStatement)
                m_blocks.pop_back();
            m_blocks.pop_back();
        } else if (statementPlace() && (!m_blocks.empty() || m_lastSymbol == u':')) {
            if (const std::optional<Block> kind = statementBlock(w); kind && *kind != Block::CaseStatement)
                open(*kind);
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
            range.clientCommand = m_clientCommand;
            range.backslashEscapes = m_dialect.backslashEscapes;
            if (m_sessionSetting)
                applySessionSetting(m_text.sliced(m_pieceStart, at - m_pieceStart));
            range.backslashEscapesAfter = m_dialect.backslashEscapes;
            if (!m_sink)
                m_pieces.append(range);
            else if (!m_ended && !(*m_sink)(range))
                m_ended = true;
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
        m_blocks.clear();
        m_handler = false;
        m_lastWord = {};
        m_lastSymbol = QChar();
        m_lastSymbol2 = QChar();
        m_parens = 0;
        m_copy = false;
        m_copyDirection = CopyOther;
        m_clientCopy = ScriptRange::ClientCopy::None;
        m_clientCommand = false;
        m_sessionSetting = false;
    }

    // A SET that changes the session's rule for backslashes in '...' changes how the statements after it read.
    void applySessionSetting(QStringView statement)
    {
        const QString code = withoutComments(statement, m_dialect);
        const std::optional<bool> rule = m_dialect.stringRuleSetting == SqlDialect::StringRuleSetting::SqlMode
                                             ? sqlModeRuleAfter(code, m_dialect.backslashEscapes, m_savedRules)
                                             : conformingRuleAfter(code);
        if (!rule || *rule == m_dialect.backslashEscapes)
            return;
        m_dialect.backslashEscapes = *rule;
        m_lexer->setBackslashEscapes(*rule);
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
    // Where the pieces go instead of the list, and whether it wants no more.
    const ScriptSplitter::RangeSink *m_sink = nullptr;
    bool m_ended = false;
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
    // The blocks open at the place read, innermost last.
    std::vector<OpenBlock> m_blocks;
    // Inside DECLARE ... HANDLER, up to its statement.
    bool m_handler = false;
    // The last word or symbol of code read: the place of the next word.
    QStringView m_lastWord;
    QChar m_lastSymbol;
    QChar m_lastSymbol2;
    // Open parentheses: a delimiter inside them ends nothing.
    int m_parens = 0;
    // A COPY statement, the word before the one read, and whether its rows go through the client.
    bool m_copy = false;
    enum CopyWord { CopyOther, CopyFrom, CopyTo } m_copyDirection = CopyOther;
    ScriptRange::ClientCopy m_clientCopy = ScriptRange::ClientCopy::None;
    // The data lines of a COPY FROM STDIN start on the next line.
    bool m_copyDataNext = false;
    // The piece is a line of the client's own commands.
    bool m_clientCommand = false;
    // The piece is a SET or RESET that may change the session's string rules, and the rules that user variables
    // saved.
    bool m_sessionSetting = false;
    QHash<QString, bool> m_savedRules;
    SqlPieceLexer *m_lexer = nullptr;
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

void ScriptSplitter::ranges(QStringView script, const QString &delimiter, const SqlDialect &dialect,
                            const RangeSink &sink)
{
    Splitter splitter(script, delimiter, dialect);
    splitter.sendTo(&sink);
    splitter.run();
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
