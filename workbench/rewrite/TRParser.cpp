/*
 * Implements the rewriting operations by building a fresh SqlCodeScan for every call and turning
 * item indexes into character positions. Search results come back 1-based, with 0 for none, and
 * the delete operations combine two such results into a QString::remove range. Operations that
 * edit the text and then search again, as SelectAddOrderAsc does, rescan the edited text, because
 * item positions from an earlier scan no longer match. The two layout functions rebuild the text
 * item by item and change only white space items.
 */
#include "workbench/rewrite/TRParser.h"

#include "foundation/text/TextFiles.h"
#include "workbench/rewrite/SqlCodeScan.h"

#include <vector>

namespace {

using Kind = SqlCodeScan::Kind;

// Keywords that end a WHERE clause, an ORDER BY list, and the query part an ORDER BY goes after.
constexpr std::initializer_list<const char *> whereEnders{"GROUP",  "HAVING", "ORDER",     "UNION",  "INTERSECT",
                                                          "EXCEPT", "MINUS",  "LIMIT",     "OFFSET", "FETCH",
                                                          "WINDOW", "FOR",    "RETURNING", "GO"};
// UNION and the other set operators end an ORDER BY list too. queryEnders leaves them out, so an
// added ORDER BY goes after the whole compound query.
constexpr std::initializer_list<const char *> orderEnders{"LIMIT",     "OFFSET", "FETCH", "FOR", "UNION",
                                                          "INTERSECT", "EXCEPT", "MINUS", "GO"};
constexpr std::initializer_list<const char *> queryEnders{"LIMIT", "OFFSET", "FETCH", "FOR", "GO"};

QString trimmedBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // As in the scan, every code unit up to 32 is trimmed.
    while (start < end && text[start].unicode() <= 32)
        ++start;
    while (end > start && text[end - 1].unicode() <= 32)
        --end;
    return text.sliced(start, end - start).toString();
}

qsizetype position(const SqlCodeScan &scan, int index)
{
    // Adds 1 so the position is 1-based and 0 can mean "not found": in "SELECT * FROM t WHERE x",
    // WHERE starts at offset 16 and gives 17.
    return index < 0 ? 0 : scan.at(index).pos + 1;
}

int lineBreaks(QStringView space)
{
    int count = 0;
    for (qsizetype i = 0; i < space.size(); ++i) {
        // A "\r\n" pair counts once, at its "\n", and a lone "\r" counts on its own: "\r\n\r\n"
        // gives 2, and so does "\r\r".
        if (space[i] == u'\n')
            ++count;
        else if (space[i] == u'\r' && (i + 1 == space.size() || space[i + 1] != u'\n'))
            ++count;
    }
    return count;
}

QString nameAfter(const QString &text, const char *keyword, const SqlDialect &dialect)
{
    const SqlCodeScan scan(text, dialect);
    int first = -1;
    int last = -1;
    // Only the first keyword at depth 0 is used. The result runs from the first name item's start
    // to the last one's end, so quotes and dots inside it stay as written.
    scan.nameAfter(scan.findKeyword({keyword}), first, last);
    if (first < 0)
        return {};
    return text.mid(scan.at(first).pos, scan.at(last).end() - scan.at(first).pos);
}

} // namespace

void TRParser::Duplicate(QString &text)
{
    text = text + TextFiles::LineEnd + text;
}

QString TRParser::AddSeparator(const QString &text, const QString &separator)
{
    return text + separator;
}

bool TRParser::isOrderAsc(const QString &text, const SqlDialect &dialect)
{
    const SqlCodeScan scan(text, dialect);
    // Every item is looked at whatever its depth, so an ASC inside a sub-query makes this true as
    // well; only dotted names and text in quotes or comments are left out.
    for (int i = 0; i < scan.count(); ++i) {
        if (scan.isKeyword(i, {"ASC"}))
            return true;
    }
    return false;
}

qsizetype TRParser::FindOrderPosition(const QString &text, const SqlDialect &dialect)
{
    const SqlCodeScan scan(text, dialect);
    return position(scan, scan.findKeyword({"ORDER"}));
}

qsizetype TRParser::FindAscDescPosition(const QString &text, const SqlDialect &dialect)
{
    const SqlCodeScan scan(text, dialect);
    const int order = scan.findKeyword({"ORDER"});
    if (order < 0)
        return 0;
    // The last significant item before the clause's end is the last sort key or its ASC/DESC. In
    // "SELECT a FROM t ORDER BY a DESC;", DESC ends at offset 31, so the result is 32, the 1-based
    // place of ";".
    const int last = scan.previousSignificant(scan.clauseEnd(order, orderEnders));
    // end() is already one past the item, 0-based, so +1 turns it into the 1-based position just
    // after it.
    return scan.at(std::max(last, order)).end() + 1;
}

void TRParser::FindOrderBeetween(const QString &text, qsizetype &OrderPos, qsizetype &AscDescPosEnd,
                                 const SqlDialect &dialect)
{
    OrderPos = FindOrderPosition(text, dialect);
    AscDescPosEnd = FindAscDescPosition(text, dialect);
}

qsizetype TRParser::FindWherePosition(const QString &text, const SqlDialect &dialect)
{
    const SqlCodeScan scan(text, dialect);
    return position(scan, scan.findKeyword({"WHERE"}));
}

qsizetype TRParser::FindWhereEndPosition(const QString &text, const SqlDialect &dialect)
{
    const SqlCodeScan scan(text, dialect);
    const int where = scan.findKeyword({"WHERE"});
    if (where < 0)
        return 0;
    const int end = scan.clauseEnd(where, whereEnders);
    // A found ender gives its own 1-based position. Without one the end is text.size() + 1, one
    // past the last character, so the remove in DeleteWhere reaches the text's end.
    return end < scan.count() ? scan.at(end).pos + 1 : text.size() + 1;
}

void TRParser::FindWhereBeetween(const QString &text, qsizetype &WherePos, qsizetype &EndofWhere,
                                 const SqlDialect &dialect)
{
    WherePos = FindWherePosition(text, dialect);
    EndofWhere = FindWhereEndPosition(text, dialect);
}

qsizetype TRParser::FindEndOfSQL(const QString &text, const SqlDialect &dialect)
{
    const SqlCodeScan scan(text, dialect);
    for (int i = 0; i < scan.count(); ++i) {
        // The ";" must be its own symbol item, so one inside quotes or comments is passed over;
        // the result is its 1-based position.
        if (scan.isSymbol(i, u';'))
            return scan.at(i).pos + 1;
    }
    return text.size();
}

void TRParser::DeleteOrder(QString &text, const SqlDialect &dialect)
{
    qsizetype order = 0;
    qsizetype end = 0;
    FindOrderBeetween(text, order, end, dialect);
    // Both positions are 1-based, so the range starts at order - 1 and stops just before the end
    // position. With 17 and 32 from the example above, "ORDER BY a DESC" goes and the blank before
    // it and the ";" stay: "SELECT a FROM t ;".
    if (order > 0 && end > order)
        text.remove(order - 1, end - order);
}

void TRParser::DeleteWhere(QString &text, const SqlDialect &dialect)
{
    qsizetype where = 0;
    qsizetype end = 0;
    FindWhereBeetween(text, where, end, dialect);
    // The range runs to just before the next clause keyword, so blanks after the condition go too.
    // In "SELECT * FROM t WHERE x ORDER BY y", 17 and 25 remove "WHERE x ", leaving "SELECT * FROM
    // t ORDER BY y".
    if (where > 0 && end > where)
        text.remove(where - 1, end - where);
}

void TRParser::SelectAddOrderAsc(QString &text, const QString &order, const SqlDialect &dialect)
{
    // Checked before DeleteOrder, so a statement without FROM also keeps its ORDER BY.
    if (SqlCodeScan(text, dialect).findKeyword({"FROM"}) < 0)
        return;
    DeleteOrder(text, dialect);
    // A new scan is needed, since removing ORDER BY moved every later item.
    const SqlCodeScan scan(text, dialect);
    const int from = scan.findKeyword({"FROM"});
    const int last = scan.previousSignificant(scan.clauseEnd(from, queryEnders));
    // order goes right after the last significant item before LIMIT, OFFSET, FETCH, FOR, GO, ";"
    // or an enclosing ")", ahead of any blanks there. With the DESC string, "SELECT a FROM t LIMIT
    // 5" becomes "SELECT a FROM t ORDER BY 1 DESC LIMIT 5".
    text.insert(scan.at(std::max(last, from)).end(), order);
}

void TRParser::SelectAddOrderDesc(QString &text, const SqlDialect &dialect)
{
    SelectAddOrderAsc(text, QStringLiteral(" ORDER BY 1 DESC"), dialect);
}

void TRParser::ExecToBeginEnd(QString &text, const SqlDialect &dialect)
{
    const SqlCodeScan scan(text, dialect);
    const int first = scan.nextSignificant(-1);
    // The first significant item must be the keyword, so a leading comment is allowed and kept;
    // isKeyword also accepts the -1 of an empty text.
    if (!scan.isKeyword(first, {"EXEC", "EXECUTE"}))
        return;
    const SqlCodeScan::Item &keyword = scan.at(first);
    // Only the keyword itself is cut out: "EXEC p 1" gives "Begin\r\n p 1", a line end and "End;",
    // keeping the blank after EXEC.
    text = QStringLiteral("Begin\r\n") + text.left(keyword.pos) + text.mid(keyword.end()) + TextFiles::LineEnd +
           QStringLiteral("End;");
}

QString TRParser::GetTableNameFromSelect(const QString &text, const SqlDialect &dialect)
{
    return nameAfter(text, "FROM", dialect);
}

QString TRParser::GetTableNameFromInsert(const QString &text, const SqlDialect &dialect)
{
    return nameAfter(text, "INTO", dialect);
}

QString TRParser::GetFieldsFromSelect(const QString &text, const SqlDialect &dialect)
{
    const SqlCodeScan scan(text, dialect);
    const int select = scan.findKeyword({"SELECT"});
    // FROM is searched for only after SELECT, and both at depth 0, so the FROM of a sub-query in
    // the select list is skipped.
    const int from = select < 0 ? -1 : scan.findKeyword({"FROM"}, select + 1);
    if (from < 0)
        return {};
    const qsizetype start = scan.at(select).end();
    // Takes everything between SELECT's end and FROM's start, trimmed at both ends of blanks, line
    // breaks and control characters.
    return trimmedBlanks(QStringView(text).sliced(start, scan.at(from).pos - start));
}

QString TRParser::RefactorSelect(const QString &text, const QString &fields, const SqlDialect &dialect)
{
    const SqlCodeScan scan(text, dialect);
    const int select = scan.findKeyword({"SELECT"});
    const int from = select < 0 ? -1 : scan.findKeyword({"FROM"}, select + 1);
    if (from < 0)
        return text;
    const qsizetype start = scan.at(select).end();
    QString result = text;
    // The white space around the old list is replaced too, so fields must bring its own blanks, as
    // the " * " passed by the refactor form does.
    result.replace(start, scan.at(from).pos - start, fields);
    return result;
}

QString TRParser::RefactorInsert(const QString &text, const QString &fields, const SqlDialect &dialect)
{
    const SqlCodeScan scan(text, dialect);
    int first = -1;
    int last = -1;
    scan.nameAfter(scan.findKeyword({"INTO"}), first, last);
    // VALUES or SELECT is searched for at depth 0 after the name, so a parenthesised column list
    // lies in between and is replaced.
    const int values = last < 0 ? -1 : scan.findKeyword({"VALUES", "SELECT"}, last + 1);
    if (values < 0)
        return text;
    const qsizetype start = scan.at(last).end();
    QString result = text;
    // In "INSERT INTO t (a, b) VALUES (1, 2)" the span " (a, b) " is replaced; with fields " " the
    // result is "INSERT INTO t VALUES (1, 2)".
    result.replace(start, scan.at(values).pos - start, fields);
    return result;
}

QString TRParser::FormatDelete13(const QString &text, const SqlDialect &dialect)
{
    const SqlCodeScan scan(text, dialect);
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < scan.count(); ++i) {
        const QStringView piece = scan.textOf(i);
        // The space item after a "--" comment holds the line break that ends it, so that item is
        // kept whole; space after a block comment is joined like any other.
        const bool afterLineComment =
            i > 0 && scan.at(i - 1).kind == Kind::Comment && scan.textOf(i - 1).startsWith(u"--");
        if (scan.at(i).kind != Kind::Space || afterLineComment) {
            out += piece;
            continue;
        }
        QString joined;
        // Only "\r" and "\n" are dropped; blanks and tabs in the run stay, so "a \r\n b" becomes
        // "a  b".
        for (const QChar c : piece) {
            if (c != u'\r' && c != u'\n')
                joined += c;
        }
        // A run of nothing but line breaks between two items becomes one blank, so "a\r\nb" gives
        // "a b"; at the text's start or end it vanishes.
        if (joined.isEmpty() && i > 0 && i + 1 < scan.count())
            joined = QStringLiteral(" ");
        out += joined;
    }
    return out;
}

QString TRParser::FormatSQL(const QString &text, const SqlDialect &dialect)
{
    const SqlCodeScan scan(text, dialect);
    const int n = scan.count();
    std::vector<QString> before(static_cast<std::size_t>(n));
    std::vector<QString> after(static_cast<std::size_t>(n));
    std::vector<QString> spaces(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (scan.at(i).kind != Kind::Space)
            continue;
        QString space = scan.textOf(i).toString();
        // Tabs go from every white space run, indentation at line starts included; blanks and line
        // breaks stay.
        space.remove(u'\t');
        // A tab that alone parted two words still parts them.
        if (space.isEmpty() && i > 0 && i + 1 < n)
            space = QStringLiteral(" ");
        spaces[std::size_t(i)] = space;
    }
    const auto spaceBefore = [&](int i) { return i > 0 && scan.at(i - 1).kind == Kind::Space; };

    for (int i = 0; i < n; ++i) {
        // A ";" with white space right before it counts as free-standing; one stuck to the
        // preceding item gets no line break.
        const bool freeSemicolon = scan.isSymbol(i, u';') && spaceBefore(i);
        if (i > 0 &&
            (freeSemicolon || scan.isKeyword(i, {"WHERE", "ORDER", "UNION", "GROUP", "HAVING", "SET", "FROM", "GO"}))) {
            // Nothing but white space before it, or a line break already: it starts its line.
            const bool atStart = spaceBefore(i) && i == 1;
            // lineBreaks reads spaces as rewritten so far, so a space already set to "\r\n\t" by
            // an earlier keyword counts as a line break and no second one is added.
            const bool onNewLine = spaceBefore(i) && lineBreaks(spaces[std::size_t(i - 1)]) > 0;
            if (!atStart && !onNewLine)
                before[std::size_t(i)] = TextFiles::LineEnd;
        }
        if (scan.isKeyword(i, {"ON", "SELECT", "WHERE", "FROM"})) {
            // The text's first word gets its line break and tab in front, as a lead-in.
            if (i == 0)
                before[0] = QStringLiteral("\r\n\t");
            else if (i == 1 && spaceBefore(i))
                spaces[0] = QStringLiteral("\r\n\t");
            else if (i + 2 < n && scan.at(i + 1).kind == Kind::Space)
                spaces[std::size_t(i + 1)] = QStringLiteral("\r\n\t");
        }
        if (scan.isSymbol(i, u';')) {
            // A ";" already followed by an empty line gets nothing added; any other gets
            // "\r\n\r\n" after it, including a ";" that is the text's last item.
            const bool emptyLineFollows =
                i + 1 < n && scan.at(i + 1).kind == Kind::Space && lineBreaks(spaces[std::size_t(i + 1)]) >= 2;
            if (!emptyLineFollows)
                after[std::size_t(i)] = QStringLiteral("\r\n\r\n");
        }
    }

    QString out;
    out.reserve(text.size() + text.size() / 4 + 8);
    // Each item is emitted between its before and after strings; space items come from the
    // rewritten spaces and all other items are copied as they are.
    for (int i = 0; i < n; ++i) {
        out += before[std::size_t(i)];
        if (scan.at(i).kind == Kind::Space)
            out += spaces[std::size_t(i)];
        else
            out += scan.textOf(i);
        out += after[std::size_t(i)];
    }
    return out;
}
