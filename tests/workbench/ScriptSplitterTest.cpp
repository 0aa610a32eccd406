/*
 * Checks how ScriptSplitter cuts a SQL script into statement pieces for a given delimiter and
 * dialect. A table of SplitCase entries drives three parameterized tests. One compares the texts
 * from split with the expected pieces. One checks that the keyword kind each range carries agrees
 * with TSQLParser's classifier. One rereads every plain range through ScriptStatement and expects
 * the same trimmed text, with no markers and no edits. Standalone tests cover the plain flag,
 * FillArray, client-side COPY detection and the routine flag, reusing the dialect constants
 * defined before the table.
 */
#include "workbench/sqlform/ScriptSplitter.h"
#include "workbench/TSQLParser.h"
#include "workbench/sqlform/ScriptStatement.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

// One row of the parameterized table. Every test that uses it reads name, script, delimiter and
// dialect. Only the splitting test compares against pieces; the other two derive their
// expectations from the ranges themselves.
struct SplitCase
{
    // Becomes the suffix of each generated test name through the generator given to
    // INSTANTIATE_TEST_SUITE_P. It must therefore be unique across the table and made only of
    // letters, digits and underscores.
    const char *name;
    // UTF-8 source text, converted with QString::fromUtf8 before splitting. Control bytes such as
    // \x01 pass through unchanged and end up inside the pieces.
    const char *script;
    // The cut text, which is not limited to one character: cases use ";", "/", "go", "@x1" and
    // "$$". The cases show that "go" and "/" cut only when alone on a line, while "@x1" and "$$"
    // cut wherever they appear outside quotes.
    const char *delimiter;
    // Expected piece texts in order. Each piece is without its delimiter but keeps the blanks and
    // line breaks in front of it. Pieces that are blank or hold only comments are absent, so an
    // all-blank script expects an empty list.
    QStringList pieces;
    // Defaults to the generic dialect, so most rows omit it. Rows that test comment, quoting, COPY
    // or DELIMITER rules pass one of the three family dialects below.
    SqlDialect dialect = SqlDialect::generic();
};

// Built once at namespace scope so that table rows and standalone tests share the same dialect
// values. Only the family kind differs between the three.
const SqlDialect postgres = SqlDialect::forFamily(OdbcDriverFamily::Kind::PostgreSQL);
const SqlDialect mysql = SqlDialect::forFamily(OdbcDriverFamily::Kind::MySQL);
const SqlDialect sqlite = SqlDialect::forFamily(OdbcDriverFamily::Kind::SQLite);

// Each row is a script with the pieces split must return. For example, "select 1;\r\nselect
// 2;\r\n" cut at ";" gives "select 1" and "\r\nselect 2". The "\r\n" left after the last semicolon
// is blank and is dropped, and the line break before "select 2" stays with the piece that follows
// it.
const SplitCase splitCases[] = {
    {"OneStatementWithDelimiter", "select 1 from dual;", ";", {"select 1 from dual"}},
    {"TrailingPieceRuns",
     "delete from a;delete from b;delete from c",
     ";",
     {"delete from a", "delete from b", "delete from c"}},
    {"GluedStatements", "select 1 from dual;select 2 from dual", ";", {"select 1 from dual", "select 2 from dual"}},
    {"LineBreakStaysWithNextPiece", "select 1;\r\nselect 2;\r\n", ";", {"select 1", "\r\nselect 2"}},
    {"BlankPiecesLeftOut", ";; select 1 ;  ;\n", ";", {" select 1 "}},
    {"CommentOnlyPieceLeftOut", "select 1; -- a;b\r\nselect 2; /* c; */", ";", {"select 1", " -- a;b\r\nselect 2"}},
    {"DelimiterInString", "insert into t values ('a;b');select 2", ";", {"insert into t values ('a;b')", "select 2"}},
    {"DoubledQuoteInString", "select 'it''s;';select 2", ";", {"select 'it''s;'", "select 2"}},
    {"DelimiterInQuotedIdentifier",
     "select \"a;b\" from t;select `c;d`",
     ";",
     {"select \"a;b\" from t", "select `c;d`"}},
    {"BackslashIsOrdinaryInStandardStrings", "select 'a\\';select 2", ";", {"select 'a\\'", "select 2"}},
    {"EscapeStringTakesBackslash", "select E'a\\';b';select 2", ";", {"select E'a\\';b'", "select 2"}},
    {"DollarBody",
     "create function f() returns int as $$ select 1; $$ language sql;select 2",
     ";",
     {"create function f() returns int as $$ select 1; $$ language sql", "select 2"}},
    {"TaggedDollarBody",
     "do $body$ begin perform 1; end $body$;select 2",
     ";",
     {"do $body$ begin perform 1; end $body$", "select 2"}},
    {"PositionalParameterIsNoDollarQuote", "select $1;select $2", ";", {"select $1", "select $2"}},
    {"DollarInsideIdentifier", "select v$a; select b$", ";", {"select v$a", " select b$"}},
    {"TriggerBody",
     "create trigger tr after insert on t begin insert into log values (1); update c set n = n + 1; end;\nselect 1",
     ";",
     {"create trigger tr after insert on t begin insert into log values (1); update c set n = n + 1; end",
      "\nselect 1"}},
    {"ProcedureWithNestedBlocks",
     "CREATE PROCEDURE p() BEGIN IF x THEN SELECT 1; END IF; BEGIN SELECT CASE WHEN a THEN 1 END; END; END;select 2",
     ";",
     {"CREATE PROCEDURE p() BEGIN IF x THEN SELECT 1; END IF; BEGIN SELECT CASE WHEN a THEN 1 END; END; END",
      "select 2"}},
    {"BeginTransactionInsideBody",
     "create procedure p as begin begin tran; commit; end;select 2",
     ";",
     {"create procedure p as begin begin tran; commit; end", "select 2"}},
    {"BeginTransactionAtTopLevel",
     "BEGIN TRANSACTION;insert into t values (1);ROLLBACK",
     ";",
     {"BEGIN TRANSACTION", "insert into t values (1)", "ROLLBACK"}},
    {"CaseOutsideRoutineIsNoBlock",
     "select case when a then 1 end;select 2",
     ";",
     {"select case when a then 1 end", "select 2"}},
    {"EndCaseClosesItsCase",
     "CREATE PROCEDURE p() BEGIN CASE x WHEN 1 THEN SELECT 1; END CASE; END;select 2",
     ";",
     {"CREATE PROCEDURE p() BEGIN CASE x WHEN 1 THEN SELECT 1; END CASE; END", "select 2"}},
    {"EndCaseBeforeSlash",
     "create procedure p is begin case x when 1 then null; end case; end;\n/\nselect 1 from dual\n/",
     "/",
     {"create procedure p is begin case x when 1 then null; end case; end;\n", "select 1 from dual\n"}},
    {"PackageSpec",
     "CREATE PACKAGE pk AS PROCEDURE x; FUNCTION f RETURN NUMBER; END pk;select 2",
     ";",
     {"CREATE PACKAGE pk AS PROCEDURE x; FUNCTION f RETURN NUMBER; END pk", "select 2"}},
    {"PackageBodyWithRoutines",
     "create or replace package body pk as procedure x; cursor c is select 1 from dual; "
     "procedure x is procedure y is begin null; end; begin y; end x; "
     "function f return number is begin return case when 1 = 1 then 1 end; end f; "
     "begin x; end pk;select 2",
     ";",
     {"create or replace package body pk as procedure x; cursor c is select 1 from dual; "
      "procedure x is procedure y is begin null; end; begin y; end x; "
      "function f return number is begin return case when 1 = 1 then 1 end; end f; "
      "begin x; end pk",
      "select 2"}},
    {"BracketIdentifier", "select [a;b] from t;select 2", ";", {"select [a;b] from t", "select 2"}},
    {"ArraySubscriptsKeepStrings",
     "select arr[1], ARRAY[';'], j['k]'] from t;select 2",
     ";",
     {"select arr[1], ARRAY[';'], j['k]'] from t", "select 2"}},
    {"HashIsNoCommentOutsideMySql", "select 5 # 3;select 2", ";", {"select 5 # 3", "select 2"}},
    {"GoAloneOnItsLine", "select 1\ngo\nselect 2\n  GO  \r\nselect 3", "go", {"select 1\n", "select 2\n", "select 3"}},
    {"GoInsideLineDoesNotCut", "select 1 go\nselect 'go'\ngo", "go", {"select 1 go\nselect 'go'\n"}},
    {"GoInsideCommentDoesNotCut", "select 1\n/*\ngo\n*/\nselect 2", "go", {"select 1\n/*\ngo\n*/\nselect 2"}},
    {"SlashAloneOnItsLine",
     "create procedure p is begin null; end;\n/\nselect 1 / 2 from dual\n/",
     "/",
     {"create procedure p is begin null; end;\n", "select 1 / 2 from dual\n"}},
    {"SemicolonIsPlainTextForGo", "select 1; select 2\ngo", "go", {"select 1; select 2\n"}},
    {"UnclosedStringRunsToTheEnd", "select 'a;b", ";", {"select 'a;b"}},
    {"EmptyScript", "  \r\n ", ";", {}},
    {"ControlCharactersAroundStatements",
     "\x01 select 1 \x02;\x03;select 2",
     ";",
     {"\x01 select 1 \x02", "\x03", "select 2"}},
    {"QuotesAfterADelimiterEndingInAWordCharacter",
     "select 1@x1E'a@x1b'@x1[c]",
     "@x1",
     {"select 1", "E'a@x1b'", "[c]"}},
    {"DollarDelimiterWinsOverDollarQuotes", "select $a$ 1 $$ select 2", "$$", {"select $a$ 1 ", " select 2"}},
    {"MarkersCastsAndQuestionMarks",
     "select :a, b::int from t;select ':x', \"?\" from t where c = ?",
     ";",
     {"select :a, b::int from t", "select ':x', \"?\" from t where c = ?"},
     postgres},
    {"HashCommentsOnMySql", "select 1; # a;b\nselect 2#c;\n#d;", ";", {"select 1", " # a;b\nselect 2#c;\n#d;"}, mysql},
    {"BackslashEscapesOnMySql", "select 'a\\';b';select 2", ";", {"select 'a\\';b'", "select 2"}, mysql},
    {"BackslashInDoubleQuotesOnMySql", "select \"a\\\";b\";select 2", ";", {"select \"a\\\";b\"", "select 2"}, mysql},
    {"DashWithoutBlankIsMinusOnMySql", "select 5--1;select 2", ";", {"select 5--1", "select 2"}, mysql},
    {"DashWithBlankIsCommentOnMySql", "select 5 -- 1;\nselect 2", ";", {"select 5 -- 1;\nselect 2"}, mysql},
    {"DashAtLineEndIsCommentOnMySql", "select 5 --\n;select 2", ";", {"select 5 --\n", "select 2"}, mysql},
    {"ExecutableCommentsAreStatements",
     "/*!40101 SET @a=1 */;\n/*M!100100 SET @b=2 */;/* plain; */",
     ";",
     {"/*!40101 SET @a=1 */", "\n/*M!100100 SET @b=2 */"},
     mysql},
    {"ExclamationCommentIsPlainElsewhere", "/*!40101 SET @a=1 */;select 2", ";", {"select 2"}, postgres},
    {"NestedCommentOnPostgres",
     "select 1 /* a /* b; */ c; */;select 2",
     ";",
     {"select 1 /* a /* b; */ c; */", "select 2"},
     postgres},
    {"UnicodeEscapeString", "select U&'d\\0061t;a';select 2", ";", {"select U&'d\\0061t;a'", "select 2"}, postgres},
    {"DollarTagHoldsOrderBy",
     "SELECT $tag$ a ; b ORDER BY $tag$ AS x ORDER BY 1;select 2",
     ";",
     {"SELECT $tag$ a ; b ORDER BY $tag$ AS x ORDER BY 1", "select 2"},
     postgres},
    {"RuleWithTwoActions",
     "CREATE RULE r AS ON INSERT TO a DO ALSO (INSERT INTO b VALUES (1); INSERT INTO c VALUES (2));select 2",
     ";",
     {"CREATE RULE r AS ON INSERT TO a DO ALSO (INSERT INTO b VALUES (1); INSERT INTO c VALUES (2))", "select 2"},
     postgres},
    {"BracketNameHoldsDashes",
     "CREATE TABLE t([a--b] int);select 2",
     ";",
     {"CREATE TABLE t([a--b] int)", "select 2"},
     sqlite},
    {"BracketIsSubscriptOnPostgres", "select a [1];select 2", ";", {"select a [1]", "select 2"}, postgres},
    {"DelimiterCommandOnMySql",
     "select 1;\nDELIMITER ;;\nCREATE PROCEDURE p() BEGIN IF x THEN SELECT 1; END IF; SELECT 'a;;b'; END ;;\n"
     "/*!50003 CREATE TRIGGER t BEFORE INSERT ON a FOR EACH ROW SET new.x = 1 */;;\ndelimiter ;\nselect 2;select 3",
     ";",
     {"select 1", "CREATE PROCEDURE p() BEGIN IF x THEN SELECT 1; END IF; SELECT 'a;;b'; END ",
      "\n/*!50003 CREATE TRIGGER t BEFORE INSERT ON a FOR EACH ROW SET new.x = 1 */", "select 2", "select 3"},
     mysql},
    {"DelimiterSetCutsEvenInsideABlock",
     "DELIMITER //\nCREATE FUNCTION f() RETURNS int BEGIN RETURN (1); END//select 2//\n",
     ";",
     {"CREATE FUNCTION f() RETURNS int BEGIN RETURN (1); END", "select 2"},
     mysql},
    {"DelimiterGluedToAWordOnMySql",
     "DELIMITER $$\nCREATE PROCEDURE p() BEGIN SELECT 1; END$$\nSELECT 2$$SELECT x$$",
     ";",
     {"CREATE PROCEDURE p() BEGIN SELECT 1; END", "\nSELECT 2", "SELECT x"},
     mysql},
    {"DelimiterWordInsideAStatementIsText",
     "select 1\nDELIMITER //\n;select 2",
     ";",
     {"select 1\nDELIMITER //\n", "select 2"},
     mysql},
    {"PsqlCommandLineIsAStatementOfItsOwn",
     "\\restrict abc123\n\nSET x = 0;\n  \\connect other\nSELECT 1;\nSELECT '\n\\not a command';\n\\unrestrict "
     "abc123\n",
     ";",
     {"\\restrict abc123", "\nSET x = 0", "\\connect other", "SELECT 1", "\nSELECT '\n\\not a command'",
      "\\unrestrict abc123"},
     postgres},
    {"BackslashLineIsTextElsewhere", "\\x\nselect 1;", ";", {"\\x\nselect 1"}, sqlite},
    {"CopyDataLinesAreNoStatementsOnPostgres",
     "COPY t (a, b) FROM stdin; select 1;\n1\t'x;\n\\N\t$$\r\n\\.\r\nselect 2;copy t to stdout;\nCOPY t FROM STDIN",
     ";",
     {"COPY t (a, b) FROM stdin", " select 1", "select 2", "copy t to stdout", "\nCOPY t FROM STDIN"},
     postgres},
    {"CopyDataRunsToTheEndWithoutItsEndLine", "copy t from stdin;\n1;\n2", ";", {"copy t from stdin"}, postgres},
    {"CopyOfAQueryReadingStdinIsNoClientCopy",
     "copy (select * from stdin) to '/tmp/x';\nselect 2",
     ";",
     {"copy (select * from stdin) to '/tmp/x'", "\nselect 2"},
     postgres},
    {"SemicolonInParenthesesEndsOnMySql",
     "insert into t values (1;\ninsert into t values (2)",
     ";",
     {"insert into t values (1", "\ninsert into t values (2)"},
     mysql},
    {"SemicolonInParenthesesEndsOnSqlite", "select (1;select 2)", ";", {"select (1", "select 2)"}, sqlite},
    {"BeginAsParameterOpensNothing",
     "CREATE FUNCTION span(begin timestamptz, finish timestamptz) RETURNS interval LANGUAGE sql AS $$ SELECT finish "
     "- begin $$;\nSELECT 1;",
     ";",
     {"CREATE FUNCTION span(begin timestamptz, finish timestamptz) RETURNS interval LANGUAGE sql AS $$ SELECT finish "
      "- begin $$",
      "\nSELECT 1"},
     postgres},
    {"BeginAtomicBodyWithBeginAsName",
     "CREATE FUNCTION f(begin int) RETURNS int LANGUAGE sql BEGIN ATOMIC SELECT begin + CASE WHEN begin > 0 THEN 1 "
     "END; END;select 2",
     ";",
     {"CREATE FUNCTION f(begin int) RETURNS int LANGUAGE sql BEGIN ATOMIC SELECT begin + CASE WHEN begin > 0 THEN 1 "
      "END; END",
      "select 2"},
     postgres},
    {"TriggerSettingAColumnCalledBegin",
     "CREATE TRIGGER t BEFORE INSERT ON ev FOR EACH ROW SET NEW.begin = NOW();\nSELECT 1",
     ";",
     {"CREATE TRIGGER t BEFORE INSERT ON ev FOR EACH ROW SET NEW.begin = NOW()", "\nSELECT 1"},
     mysql},
    {"TriggerBodyWithColumnsCalledBeginAndEnd",
     "CREATE TRIGGER t BEFORE INSERT ON ev FOR EACH ROW BEGIN SET NEW.begin = NOW(); SET NEW.end = NEW.begin; "
     "END;\nSELECT 1",
     ";",
     {"CREATE TRIGGER t BEFORE INSERT ON ev FOR EACH ROW BEGIN SET NEW.begin = NOW(); SET NEW.end = NEW.begin; END",
      "\nSELECT 1"},
     mysql},
    {"VariablesCalledBeginAndEnd",
     "CREATE PROCEDURE p() BEGIN DECLARE begin INT DEFAULT 1; SELECT begin, end FROM ev WHERE end > begin; END;select "
     "2",
     ";",
     {"CREATE PROCEDURE p() BEGIN DECLARE begin INT DEFAULT 1; SELECT begin, end FROM ev WHERE end > begin; END",
      "select 2"},
     mysql},
    {"SqliteTriggerWithColumnsCalledBeginAndEnd",
     "create trigger tr after insert on t begin update s set end = new.end where begin < 1; end;select 1",
     ";",
     {"create trigger tr after insert on t begin update s set end = new.end where begin < 1; end", "select 1"},
     sqlite},
    {"HandlerWithABlock",
     "CREATE PROCEDURE p() BEGIN DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; END; SELECT 1; END;select 2",
     ";",
     {"CREATE PROCEDURE p() BEGIN DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; END; SELECT 1; END",
      "select 2"},
     mysql},
    {"EventBody",
     "CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO BEGIN INSERT INTO t VALUES (1); DELETE FROM t; END;select 2",
     ";",
     {"CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO BEGIN INSERT INTO t VALUES (1); DELETE FROM t; END", "select 2"},
     mysql},
    {"IfFunctionInACaseExpression",
     "CREATE PROCEDURE p() BEGIN SELECT CASE WHEN a THEN 1 ELSE IF(b, 2, 3) END; END;select 2",
     ";",
     {"CREATE PROCEDURE p() BEGIN SELECT CASE WHEN a THEN 1 ELSE IF(b, 2, 3) END; END", "select 2"},
     mysql},
    {"CompoundStatementsOutsideRoutines",
     "BEGIN NOT ATOMIC DECLARE x INT DEFAULT 1; IF x THEN SELECT 1; END IF; END;"
     "IF @a THEN SELECT 1; ELSE IF @b THEN SELECT 2; END IF; END IF;"
     "lbl: LOOP SELECT 1; LEAVE lbl; END LOOP lbl;"
     "WHILE @i < 3 DO SET @i = @i + 1; END WHILE;"
     "CASE @x WHEN 1 THEN SELECT 1; ELSE SELECT 2; END CASE;"
     "REPEAT SET @i = @i + 1; UNTIL @i > 3 END REPEAT;select 2",
     ";",
     {"BEGIN NOT ATOMIC DECLARE x INT DEFAULT 1; IF x THEN SELECT 1; END IF; END",
      "IF @a THEN SELECT 1; ELSE IF @b THEN SELECT 2; END IF; END IF", "lbl: LOOP SELECT 1; LEAVE lbl; END LOOP lbl",
      "WHILE @i < 3 DO SET @i = @i + 1; END WHILE", "CASE @x WHEN 1 THEN SELECT 1; ELSE SELECT 2; END CASE",
      "REPEAT SET @i = @i + 1; UNTIL @i > 3 END REPEAT", "select 2"},
     mysql},
    {"BeginAtTheStartIsATransaction",
     "BEGIN;select 1;COMMIT;IF @a THEN SELECT 1; END IF",
     ";",
     {"BEGIN", "select 1", "COMMIT", "IF @a THEN SELECT 1; END IF"},
     mysql},
    {"IfAtTheStartIsTextElsewhere", "IF x THEN SELECT 1; END IF", ";", {"IF x THEN SELECT 1", " END IF"}, postgres},
    {"NoBackslashEscapesModeOnMySql",
     "SET sql_mode = 'NO_BACKSLASH_ESCAPES';select 'a\\';select 2;SET SESSION sql_mode = '';select 'b\\';c';select 3",
     ";",
     {"SET sql_mode = 'NO_BACKSLASH_ESCAPES'", "select 'a\\'", "select 2", "SET SESSION sql_mode = ''",
      "select 'b\\';c'", "select 3"},
     mysql},
    {"DumpSavesAndRestoresTheMode",
     "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_BACKSLASH_ESCAPES' */;\nselect 'a\\';\n"
     "/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\nselect 'b\\';c'",
     ";",
     {"/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_BACKSLASH_ESCAPES' */", "\nselect 'a\\'",
      "\n/*!40101 SET SQL_MODE=@OLD_SQL_MODE */", "\nselect 'b\\';c'"},
     mysql},
    {"GlobalModeLeavesTheSession",
     "SET GLOBAL sql_mode = 'NO_BACKSLASH_ESCAPES';select 'a\\';b'",
     ";",
     {"SET GLOBAL sql_mode = 'NO_BACKSLASH_ESCAPES'", "select 'a\\';b'"},
     mysql},
    {"NonConformingStringsOnPostgres",
     "SET standard_conforming_strings = off;select 'a\\';b';select 1;RESET standard_conforming_strings;select "
     "'c\\';select 2;set standard_conforming_strings to 'off';select 'd\\';e'",
     ";",
     {"SET standard_conforming_strings = off", "select 'a\\';b'", "select 1", "RESET standard_conforming_strings",
      "select 'c\\'", "select 2", "set standard_conforming_strings to 'off'", "select 'd\\';e'"},
     postgres},
    {"DelimiterCommandIsTextElsewhere",
     "DELIMITER //\nselect 1//select 2;",
     ";",
     {"DELIMITER //\nselect 1//select 2"},
     postgres},
};

// Empty fixture whose only role is to bind SplitCase as the parameter type for the TEST_P bodies
// below.
class ScriptSplitterTest : public testing::TestWithParam<SplitCase>
{
};

// Compares only the texts of the pieces, so a change to routine or other flags on ScriptPiece does
// not affect this test.
TEST_P(ScriptSplitterTest, CutsAtDelimitersOutsideQuotesCommentsAndBodies)
{
    const SplitCase &c = GetParam();
    QStringList pieces;
    // The explicit QString::fromUtf8 conversions matter: script and delimiter are raw char
    // pointers, and bytes outside ASCII must be decoded the same way in every test.
    for (const ScriptPiece &piece :
         ScriptSplitter::split(QString::fromUtf8(c.script), QString::fromUtf8(c.delimiter), c.dialect))
        pieces.append(piece.text);
    // EXPECT_EQ on QStringList checks both count and order. An extra blank piece, or a delimiter
    // left on the end of a piece, makes the lists unequal.
    EXPECT_EQ(pieces, c.pieces);
}

// Goes through ranges rather than split, because only ranges exposes offsets and the keywords
// collected while scanning.
TEST_P(ScriptSplitterTest, KeywordsGiveTheClassifiersKind)
{
    const SplitCase &c = GetParam();
    const QString script = QString::fromUtf8(c.script);
    // ranges returns offsets into script instead of copies, so the text is rebuilt with mid from
    // range.start and range.length.
    for (const ScriptRange &range : ScriptSplitter::ranges(script, QString::fromUtf8(c.delimiter), c.dialect)) {
        const QString text = script.mid(range.start, range.length);
        // The kind the splitter derives from its own keywords must equal what the full classifier
        // computes from the same text. isSQLEmpty is passed in so that empty pieces map to the
        // classifier's answer for empty text. The streamed text names the failing piece.
        EXPECT_EQ(range.keywords.kind(TSQLParser::isSQLEmpty(text)), TSQLParser::getSQLCommandType(text, c.dialect))
            << text.toStdString();
    }
}

// A plain piece is sent without a reading of its own: what the splitter tells must be what that reading finds.
TEST_P(ScriptSplitterTest, PlainPiecesReadAsTheirStatementsDo)
{
    // Copied by reference from the parameter, which lives as long as the test, so no row data is
    // duplicated.
    const SplitCase &c = GetParam();
    const QString script = QString::fromUtf8(c.script);
    const QString delimiter = QString::fromUtf8(c.delimiter);
    for (const ScriptRange &range : ScriptSplitter::ranges(script, delimiter, c.dialect)) {
        // Ranges that are not plain are skipped, since they may hold comments or markers that
        // ScriptStatement is expected to change.
        if (!range.plain)
            continue;
        // keepSemicolon is true only for a routine cut by a delimiter other than ";". For example,
        // in EndCaseBeforeSlash the routine piece ends in "end;" before the "/" line.
        // ScriptStatement receives the negation of keepSemicolon, so for such routines its reading
        // keeps that semicolon.
        const bool keepSemicolon = range.routine && delimiter != u";";
        SqlDialect dialect = c.dialect;
        // The range carries the backslash mode in effect where it starts. Scripts can switch it
        // mid-way through SET sql_mode or standard_conforming_strings. Reading with the dialect's
        // default instead would treat 'a\\' differently from the splitter in those cases.
        dialect.backslashEscapes = range.backslashEscapes;
        // QStringView::sliced reads the piece without copying. The fourth argument is false for
        // routines and true otherwise, mirroring range.routine.
        const ScriptStatement read(QStringView(script).sliced(range.start, range.length), dialect, !keepSemicolon,
                                   !range.routine);
        const QString piece = script.mid(range.start, range.length);
        // The splitter's trimmed bounds must select exactly the text ScriptStatement produces, so
        // callers can use the offsets instead of rereading.
        EXPECT_EQ(script.mid(range.trimmedStart, range.trimmedLength), read.text()) << piece.toStdString();
        // A zero trimmed length and an empty reading must agree in both directions, covering
        // pieces that hold only blanks after trimming.
        EXPECT_EQ(range.trimmedLength == 0, read.isEmpty()) << piece.toStdString();
        // Plain means no parameter markers or question marks were found. Both must also be absent
        // in the reread statement, or a caller would skip binding they need.
        EXPECT_TRUE(read.markers().empty()) << piece.toStdString();
        EXPECT_FALSE(read.hasQuestionMark()) << piece.toStdString();
        // With all three flags set, the edited text must still equal the plain text, so sending a
        // plain range unchanged matches what editing would send.
        EXPECT_EQ(read.edited(true, true, true), read.text()) << piece.toStdString();
    }
}

// Runs without a dialect argument and checks the plain flag piece by piece against a script that
// mixes strings, comments, markers and division.
TEST(ScriptSplitter, StatementsWithoutCommentsOrMarkersArePlain)
{
    // The colon and question mark in the first statement are inside a string, so they do not spoil
    // plainness. "-- c\nselect 3" holds a comment, ":m" is a marker, and "4 / 2" is plain
    // division.
    const QString script = "insert into t values (1, 'a:b?');\n select 2 ;-- c\nselect 3;select :m;select 4 / 2";
    QList<bool> plain;
    QStringList trimmed;
    for (const ScriptRange &range : ScriptSplitter::ranges(script, ";")) {
        plain.append(range.plain);
        // Non-plain ranges record an empty string so the two lists stay aligned by position with
        // the plain flags.
        trimmed.append(range.plain ? script.mid(range.trimmedStart, range.trimmedLength) : QString());
    }
    // Five ranges, one per statement. The third and fourth are not plain: the third because of the
    // comment it begins with, the fourth because of its marker.
    EXPECT_EQ(plain, QList<bool>({true, true, false, false, true}));
    // The second entry shows trimming: " select 2 " between the delimiters becomes "select 2" in
    // the trimmed bounds.
    EXPECT_EQ(trimmed, QStringList({"insert into t values (1, 'a:b?')", "select 2", "", "", "select 4 / 2"}));
}

// Checks the list-filling entry point, called without a dialect.
TEST(ScriptSplitter, FillArrayGivesTheStatementTexts)
{
    // Starts non-empty to show that FillArray replaces the contents rather than appending: "old"
    // must be gone afterwards.
    QStringList pieces{"old"};
    ScriptSplitter::FillArray(pieces, "select 1;\nselect 'a;b'", ";");
    // The semicolon inside the quoted 'a;b' does not cut, and the second piece keeps its leading
    // newline, matching split.
    EXPECT_EQ(pieces, QStringList({"select 1", "\nselect 'a;b'"}));
}

// The lambda names each instance after the row's name field, so a failure reports, for example,
// Scripts/ScriptSplitterTest.CutsAtDelimitersOutsideQuotesCommentsAndBodies/DollarBody.
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptSplitterTest, testing::ValuesIn(splitCases),
                         [](const testing::TestParamInfo<SplitCase> &info) { return info.param.name; });

// Checks that COPY statements reading from or writing to the client are told apart from other COPY
// forms.
TEST(ScriptSplitter, MarksCopiesThroughTheClient)
{
    using Copy = ScriptRange::ClientCopy;
    // The data lines "1" and "\\." after the first COPY are consumed as its data and yield no
    // range. That leaves four ranges: COPY FROM stdin, COPY (query) TO stdout, COPY to a file, and
    // a select.
    const QString script = "copy t from stdin;\n1\n\\.\ncopy (select 1) to stdout;copy t to '/tmp/f';select 1";
    QList<Copy> copies;
    for (const ScriptRange &range : ScriptSplitter::ranges(script, ";", postgres))
        copies.append(range.clientCopy);
    // Only client streams are marked: copying to a file path and a plain select both stay None.
    EXPECT_EQ(copies, QList<Copy>({Copy::FromStdin, Copy::ToStdout, Copy::None, Copy::None}));
    // The same COPY FROM stdin text under the MySQL dialect is not treated as a client copy.
    // front() assumes at least one range, which the non-blank script guarantees.
    EXPECT_EQ(ScriptSplitter::ranges(u"copy t from stdin", ";", mysql).front().clientCopy, Copy::None);
}

// Uses "/" as the delimiter and no dialect argument. The function body contains semicolons that
// must not cut it.
TEST(ScriptSplitter, MarksRoutines)
{
    // Each piece from split carries a routine flag next to its text. Here the first piece is a
    // stored function and the second a plain query.
    const QList<ScriptPiece> pieces = ScriptSplitter::split(
        "create or replace function f return number is begin return 1; end;\n/\nselect 1 from dual\n/", "/");
    // ASSERT rather than EXPECT so that the indexing below never runs on a list with fewer than
    // two pieces.
    ASSERT_EQ(pieces.size(), 2);
    // A create-function piece with a begin/end body is flagged as a routine, while the following
    // select is not.
    EXPECT_TRUE(pieces[0].routine);
    EXPECT_FALSE(pieces[1].routine);
}

} // namespace
