/*
 * Exercises SyntaxEditor, the Scintilla-backed SQL editor, through gtest parameterised suites and
 * single tests. The position, selection, line and word tests check that the editor's public
 * positions count UTF-16 code units while its byte positions follow UTF-8, across surrogate pairs
 * and CRLF line ends. Other tests cover the modified flag across loads, edits, undo and saves,
 * encoding detection on load and UTF-8 output on save, zoom in percent, folding, and the
 * clipboard. They also check how SyntaxStyleModel colours and dialect settings reach Scintilla
 * styles, and that SyntaxPrinter writes a PDF. Each test builds its own editor, model or temp dir;
 * only the application clipboard is shared.
 */
#include "workbench/editor/SyntaxEditor.h"
#include "tests/support/TempDir.h"
#include "workbench/editor/SqlLexer.h"
#include "workbench/editor/SyntaxPrinter.h"
#include "workbench/editor/SyntaxStyleModel.h"
#include "workbench/sql/SqlDialect.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A face with one code unit, one accented letter, a three-byte sign and a character outside the BMP.
const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");

// One named text fed to PositionTest; the name becomes the instance suffix through the lambda
// passed to INSTANTIATE_TEST_SUITE_P.
struct TextCase
{
    const char *name;
    QString text;
};

// gtest builds a new fixture for every parameter, so each text starts in a fresh editor.
class PositionTest : public testing::TestWithParam<TextCase>
{
protected:
    SyntaxEditor editor;
};

TEST_P(PositionTest, EveryPositionMapsToItsUtf8OffsetAndBack)
{
    // The editor's length is expected in UTF-16 code units, the same unit QString::size uses, so
    // each surrogate pair counts as two.
    const QString text = GetParam().text;
    editor.setText(text);
    ASSERT_EQ(editor.length(), text.size());
    for (int position = 0; position <= text.size(); ++position) {
        // A position between the two halves of a surrogate pair is not a character boundary, and
        // the editor is expected to move it back one unit to the pair's start. In the
        // SurrogatePairs text, "select '" fills units 0 to 7, so position 9 falls inside the first
        // pair and its boundary is 8.
        const bool insidePair = position > 0 && position < text.size() && text.at(position).isLowSurrogate();
        const int boundary = insidePair ? position - 1 : position;
        // The byte offset is the UTF-8 length of the text before the boundary: in the Accents
        // text, position 10 covers "select 'hé", which is 10 units but 11 bytes because the
        // accented letter takes two.
        EXPECT_EQ(editor.bytePosition(position), text.left(boundary).toUtf8().size()) << "position " << position;
        // Converting the byte offset back must give the boundary, not the raw position, so a
        // position inside a pair never round-trips to itself.
        EXPECT_EQ(editor.textPosition(editor.bytePosition(position)), boundary) << "position " << position;
        // setCaretPosition snaps the same way, so reading the caret back also yields the boundary.
        editor.setCaretPosition(position);
        EXPECT_EQ(editor.caretPosition(), boundary) << "position " << position;
        // lastIndexOf returns -1 when no '\n' comes before the boundary, so the +1 makes the first
        // line start at 0; a '\r' stays at the end of the line before it.
        const int lineStart = int(text.left(boundary).lastIndexOf(QLatin1Char('\n'))) + 1;
        // Only '\n' is counted, so each "\r\n" pair in CrLfAndMixed advances the line number once.
        EXPECT_EQ(editor.caretLine(), text.left(boundary).count(QLatin1Char('\n')));
        EXPECT_EQ(editor.caretColumn(), boundary - lineStart);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, PositionTest,
                         testing::Values(TextCase{"Ascii", "select 1\nfrom dual"},
                                         TextCase{"Accents", QString::fromUtf8("select 'héllo wörld' from tëst")},
                                         TextCase{"ThreeByteSigns", QString::fromUtf8("€ = 'x€y'\n€€")},
                                         TextCase{"SurrogatePairs", "select '" + smile + smile + "' as " + smile},
                                         TextCase{"CrLfAndMixed", QString::fromUtf8("é\r\n") + smile + "\r\n€ab\r\n"},
                                         TextCase{"PairAtLineStart", smile + "\n" + smile + "x\n"}),
                         [](const auto &info) { return std::string(info.param.name); });

// One selection check: start and length are in UTF-16 units, and selected is the text expected
// back.
struct SelectionCase
{
    const char *name;
    QString text;
    int start;
    int length;
    QString selected;
};

class SelectionTest : public testing::TestWithParam<SelectionCase>
{
protected:
    SyntaxEditor editor;
};

// Reads the selection back, then replaces it, so both directions of the unit conversion are
// tested.
TEST_P(SelectionTest, SelectionReadsBackAsSet)
{
    const SelectionCase &c = GetParam();
    editor.setText(c.text);
    editor.setSelection(c.start, c.length);
    EXPECT_EQ(editor.selStart(), c.start);
    EXPECT_EQ(editor.selLength(), c.length);
    EXPECT_EQ(editor.selectedText(), c.selected);
    // After setSelection the caret sits at the selection's end, not at its start.
    EXPECT_EQ(editor.caretPosition(), c.start + c.length);

    // setSelectedText replaces only the selected range; with an empty selection it inserts at
    // start.
    editor.setSelectedText("[x]");
    // The expected text is built with left and mid in code units, the same units the case uses for
    // start and length.
    EXPECT_EQ(editor.text(), c.text.left(c.start) + "[x]" + c.text.mid(c.start + c.length));
}

// AfterAccents starts at 4 although the three letters before it take 6 bytes, and AcrossLines
// selects "\r\n" as two units; WholePair takes both halves of the pair.
INSTANTIATE_TEST_SUITE_P(Cases, SelectionTest,
                         testing::Values(SelectionCase{"Ascii", "select * from t", 7, 1, "*"},
                                         SelectionCase{"Empty", "select * from t", 3, 0, ""},
                                         SelectionCase{"AfterAccents", QString::fromUtf8("ééé abc"), 4, 3, "abc"},
                                         SelectionCase{"WholePair", "a" + smile + "b", 1, 2, smile},
                                         SelectionCase{"AfterPairs", smile + smile + "xyz", 4, 3, "xyz"},
                                         SelectionCase{"AcrossLines", QString::fromUtf8("ä\r\nbc\r\nd"), 1, 4,
                                                       "\r\nbc"}),
                         [](const auto &info) { return std::string(info.param.name); });

// A text ending in '\n' has a trailing empty line, so "select é\n", the pair line and its break
// give 3 lines.
TEST(SyntaxEditorTest, LinesAndWordsCountCodeUnits)
{
    SyntaxEditor editor;
    editor.setText(QString::fromUtf8("select é\n") + smile + " name\n");
    EXPECT_EQ(editor.lineCount(), 3);
    EXPECT_EQ(editor.line(1), smile + " name");
    EXPECT_EQ(editor.lines(), QStringList({QString::fromUtf8("select é"), smile + " name", ""}));

    editor.selectLine(1);
    EXPECT_EQ(editor.selStart(), 9);
    EXPECT_EQ(editor.selectedText(), smile + " name");

    // Column 5 lies inside "name" (the pair takes columns 0 and 1, the space 2, the word starts at
    // 3), and the whole word is returned.
    editor.setCaret(1, 5);
    EXPECT_EQ(editor.caretColumn(), 5);
    EXPECT_EQ(editor.wordAtCaret(), "name");
    editor.replaceWordAtCaret("customer");
    EXPECT_EQ(editor.line(1), smile + " customer");
    // The caret ends after the new word: 3 + the 8 letters of "customer" gives 11.
    EXPECT_EQ(editor.caretColumn(), 11);

    // setLine replaces only the line's text and keeps its break; appendLine writes into the empty
    // last line here, and the next appendLine adds a break before "y".
    editor.setLine(0, "delete");
    editor.appendLine("x");
    EXPECT_EQ(editor.text(), "delete\n" + smile + " customer\nx");
    editor.appendLine("y");
    EXPECT_EQ(editor.lines().last(), "y");

    editor.setCaretPosition(0);
    editor.insertAtCaret(smile);
    // Inserting at the caret leaves it after the inserted text: the pair moves it from 0 to 2.
    EXPECT_EQ(editor.caretPosition(), 2);
    // The pair (2) plus "delete\n" (7) plus the second pair and its space (3) put "customer" at
    // 12.
    EXPECT_EQ(editor.find("customer"), 2 + 7 + 3);
    EXPECT_EQ(editor.find("CUSTOMER", 0, SyntaxEditor::CaseSensitive), -1);
    // WholeWord rejects "custom" because it is only part of "customer".
    EXPECT_EQ(editor.find("custom", 0, SyntaxEditor::WholeWord), -1);
}

// One modified-flag scenario: action runs on an editor just loaded from a file, and modified is
// the expected flag afterwards.
struct ModifiedCase
{
    const char *name;
    std::function<void(SyntaxEditor &, const QString &file)> action;
    bool modified;
};

class ModifiedTest : public testing::TestWithParam<ModifiedCase>
{
};

// Every scenario starts from a file holding "select 1", loaded so the flag is clear before the
// action.
TEST_P(ModifiedTest, FlagFollowsEditsLoadsAndSaves)
{
    TempDir dir;
    const QString file = dir.file("script.sql");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("select 1");
    out.close();

    SyntaxEditor editor;
    editor.loadFromFile(file);
    ASSERT_FALSE(editor.isModified());
    GetParam().action(editor, file);
    EXPECT_EQ(editor.isModified(), GetParam().modified);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ModifiedTest,
    testing::Values(ModifiedCase{"Loaded", [](SyntaxEditor &, const QString &) {}, false},
                    ModifiedCase{"Typed",
                                 [](SyntaxEditor &e, const QString &) {
                                     // Key events go to the inner Scintilla widget, where typing
                                     // is handled.
                                     e.setFocus();
                                     QTest::keyClicks(e.scintilla(), "x");
                                 },
                                 true},
                    ModifiedCase{"SetText", [](SyntaxEditor &e, const QString &) { e.setText("select 2"); }, true},
                    ModifiedCase{"Reset",
                                 [](SyntaxEditor &e, const QString &) {
                                     e.setText("select 2");
                                     e.setModified(false);
                                 },
                                 false},
                    ModifiedCase{"UndoneToLoad",
                                 [](SyntaxEditor &e, const QString &) {
                                     // Undoing back to the loaded text clears the flag, so the
                                     // load counts as the save point.
                                     e.insertAtCaret("x");
                                     e.undo();
                                 },
                                 false},
                    ModifiedCase{"Saved",
                                 [](SyntaxEditor &e, const QString &file) {
                                     // Saving after an edit makes the saved text the new clean
                                     // state.
                                     e.insertAtCaret("x");
                                     e.saveToFile(file);
                                 },
                                 false},
                    ModifiedCase{"SetWithoutEdit", [](SyntaxEditor &e, const QString &) { e.setModified(true); }, true},
                    ModifiedCase{"ReadOnlyTyping",
                                 [](SyntaxEditor &e, const QString &) {
                                     // In read-only mode the key press changes nothing, so the
                                     // flag stays clear.
                                     e.setReadOnly(true);
                                     QTest::keyClicks(e.scintilla(), "x");
                                 },
                                 false}),
    [](const auto &info) { return std::string(info.param.name); });

// Raw file bytes and the text the editor must show after loading them.
struct FileCase
{
    const char *name;
    QByteArray bytes;
    QString text;
};

class FileLoadTest : public testing::TestWithParam<FileCase>
{
};

// The test name gives the order of detection: a leading mark wins, else valid UTF-8, else the
// Windows-1252 fallback.
TEST_P(FileLoadTest, FilesReadByMarkElseUtf8ElseWindows1252)
{
    TempDir dir;
    const QString file = dir.file("in.sql");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(GetParam().bytes);
    out.close();

    SyntaxEditor editor;
    editor.loadFromFile(file);
    EXPECT_EQ(editor.text(), GetParam().text);

    // Saving writes back to the same file, so the read-back compares the editor's output, not the
    // input bytes.
    editor.saveToFile(file);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), GetParam().text.toUtf8()); // UTF-8, no mark, line ends kept
}

// Utf8Mark expects the mark dropped from the text; Utf16Mark needs the explicit length 8 because
// the literal holds zero bytes and a plain char pointer would end at the first one; the
// Windows1252 bytes are not valid UTF-8, so the fallback decoding applies.
INSTANTIATE_TEST_SUITE_P(Encodings, FileLoadTest,
                         testing::Values(FileCase{"Utf8", "select '\xC3\xA9'\r\n", QString::fromUtf8("select 'é'\r\n")},
                                         FileCase{"Utf8Mark", "\xEF\xBB\xBFselect 1", "select 1"},
                                         FileCase{"Utf16Mark", QByteArray("\xFF\xFEs\0e\0l\0", 8), "sel"},
                                         FileCase{"Windows1252", "select '\x80\xE9'",
                                                  QString::fromUtf8("select '€é'")}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SyntaxEditorTest, ZoomStepsInPercent)
{
    SyntaxEditor editor;
    // A sized editor, so the wheel event below lands on the viewport at point 10,10.
    editor.resize(400, 300);
    // The spy counts zoomChanged emissions; the initial 100 emits none.
    QSignalSpy spy(&editor, &SyntaxEditor::zoomChanged);
    EXPECT_EQ(editor.zoom(), 100);
    editor.setZoom(110);
    // setZoom turns percent into Scintilla's point offset, so one 10% step is one point here.
    EXPECT_EQ(editor.scintilla()->SendScintilla(QsciScintillaBase::SCI_GETZOOM), 1L); // 10 pt font
    // Zoom moves in percent: 110 - 30 gives 80.
    editor.setZoom(editor.zoom() - 30);
    EXPECT_EQ(editor.zoom(), 80);

    // A Ctrl wheel turn of 120 units, one notch forward, raises the zoom one step, from 80 to 90.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.scintilla()->viewport(), &wheel);
    EXPECT_EQ(editor.zoom(), 90);
    // Zero is raised to the 10% minimum rather than accepted.
    editor.setZoom(0);
    EXPECT_EQ(editor.zoom(), 10);
    // Four emissions, one for each change: 110, 80, 90 and 10.
    EXPECT_EQ(spy.count(), 4);
}

TEST(SyntaxEditorTest, CollapseAllHidesBlockBodies)
{
    SyntaxEditor editor;
    editor.setText("begin\n  select 1;\n  select 2;\nend;\nselect 3;\n");
    editor.collapseAll();
    EXPECT_TRUE(editor.isLineVisible(0));
    EXPECT_FALSE(editor.isLineVisible(1));
    EXPECT_TRUE(editor.isLineVisible(4));
    editor.expandAll();
    EXPECT_TRUE(editor.isLineVisible(1));
}

TEST(SyntaxEditorTest, ClipboardCopiesAndPastesTheSelection)
{
    SyntaxEditor editor;
    editor.setText("a" + smile + "b");
    // Start 1, length 2 covers both halves of the pair, so the clipboard gets the whole character.
    editor.setSelection(1, 2);
    editor.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), smile);
    // Position 4 is the end of the text: "a", the two-unit pair, and "b".
    editor.setCaretPosition(4);
    editor.paste();
    EXPECT_EQ(editor.text(), "a" + smile + "b" + smile);
    editor.setSelection(0, 1);
    // Cutting the selection removes "a" and puts it on the clipboard.
    editor.cut();
    EXPECT_EQ(editor.text(), smile + "b" + smile);
}

// A style name from SyntaxStyleModel, a sample that starts with one token of that style, and the
// lexer style the token must get.
struct StyleCase
{
    const char *name;
    QString styleName;
    QString sample; // the token is at position 0
    int lexerStyle;
};

class StyleTest : public testing::TestWithParam<StyleCase>
{
};

TEST_P(StyleTest, NamedStyleColoursItsTokens)
{
    const StyleCase &c = GetParam();
    SyntaxStyleModel model;
    // setColor returns false for an unknown name, so this assert catches a case whose style name
    // the model lacks.
    ASSERT_TRUE(model.setColor(c.styleName, QColor(0x12, 0x34, 0x56)));
    SyntaxEditor editor;
    // Styles are applied before the text is set; the lexer styles the new text with the colours
    // already in place.
    editor.applyStyles(model);
    editor.setText(c.sample);
    EXPECT_EQ(editor.styleAt(0), c.lexerStyle);
    // Scintilla keeps colours as 0x00BBGGRR.
    EXPECT_EQ(editor.scintilla()->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, c.lexerStyle), 0x563412L);
}

// The one name "Comment" colours both line and block comments; DataType is SqlLexer's own style,
// beyond QsciLexerSQL's.
INSTANTIATE_TEST_SUITE_P(Names, StyleTest,
                         testing::Values(StyleCase{"ReservedWord", "Reserved word", "select x", QsciLexerSQL::Keyword},
                                         StyleCase{"Datatypes", "datatypes", "integer x", SqlLexer::DataType},
                                         StyleCase{"Identifier", "Identifier", "customer", QsciLexerSQL::Identifier},
                                         StyleCase{"String", "String", "'abc'", QsciLexerSQL::SingleQuotedString},
                                         StyleCase{"Comment", "Comment", "-- note", QsciLexerSQL::CommentLine},
                                         StyleCase{"BlockComment", "Comment", "/* a */", QsciLexerSQL::Comment},
                                         StyleCase{"Number", "Number", "42", QsciLexerSQL::Number},
                                         StyleCase{"Operators", "Operators", "+ 1", QsciLexerSQL::Operator}),
                         [](const auto &info) { return std::string(info.param.name); });

struct DialectColourCase
{
    const char *name;
    // The engine whose SqlDialect decides how the lexer reads quotes and hash signs.
    OdbcDriverFamily::Kind engine;
    // The styles of "x" after 'it\'s' and of the "#" after it.
    int afterString;
    int hash;
};

class DialectColourTest : public testing::TestWithParam<DialectColourCase>
{
};

// The C++ literal yields the text select 'it\'s' x # note, with x at 15 and # at 17.
TEST_P(DialectColourTest, StringsAndCommentsFollowTheEngine)
{
    const DialectColourCase &c = GetParam();
    SyntaxEditor editor;
    // The dialect must be set before the text, so the text is lexed under that engine's rules.
    editor.setSqlDialect(SqlDialect::forFamily(c.engine));
    editor.setText("select 'it\\'s' x # note");
    EXPECT_EQ(editor.styleAt(15), c.afterString);
    EXPECT_EQ(editor.styleAt(17), c.hash);
}

// For MySQL the backslash escapes the quote, so the string ends at 13, x is an identifier and #
// opens a line comment; for PostgreSQL it does not, so the string closes at 11 and the quote at 13
// opens a new one that runs to the end.
INSTANTIATE_TEST_SUITE_P(Engines, DialectColourTest,
                         testing::Values(DialectColourCase{"MariaDB", OdbcDriverFamily::Kind::MySQL,
                                                           QsciLexerSQL::Identifier, QsciLexerSQL::CommentLineHash},
                                         DialectColourCase{"PostgreSQL", OdbcDriverFamily::Kind::PostgreSQL,
                                                           QsciLexerSQL::SingleQuotedString,
                                                           QsciLexerSQL::SingleQuotedString}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SyntaxStyleModelTest, StylesByNameReportChangesToTheOwner)
{
    SyntaxStyleModel model;
    // Twelve named styles, with Background first; indexOf finds "current line" at 10 although the
    // other test spells it "Current Line", so lookups ignore case.
    EXPECT_EQ(model.count(), 12);
    EXPECT_EQ(model.style(0).name, "Background");
    EXPECT_EQ(model.indexOf("current line"), 10);
    // find gives nullptr for an unknown name, and setColor then returns false without changing
    // anything.
    EXPECT_EQ(model.find("no such style"), nullptr);
    EXPECT_FALSE(model.setColor("no such style", Qt::red));

    QSignalSpy spy(&model, &SyntaxStyleModel::stylesChanged);
    model.setBackground("Background", QColor(0x10, 0x20, 0x30));
    model.setBackground("Background", QColor(0x10, 0x20, 0x30)); // unchanged: no report
    EXPECT_EQ(spy.count(), 1);

    SyntaxStyleModel copy;
    QSignalSpy copySpy(&copy, &SyntaxStyleModel::stylesChanged);
    // assign reports once for the whole copy, not once per style.
    copy.assign(model);
    EXPECT_EQ(copySpy.count(), 1);
    EXPECT_EQ(copy.background().background, QColor(0x10, 0x20, 0x30));
}

TEST(SyntaxStyleModelTest, EditorPartsTakeTheirStyles)
{
    SyntaxStyleModel model;
    model.setBackground("Background", QColor(0x10, 0x20, 0x30));
    model.setBackground("Marked block", QColor(0x40, 0x50, 0x60));
    model.setBackground("Current Line", QColor(0x70, 0x80, 0x90));
    SyntaxEditor editor;
    editor.applyStyles(model);
    auto *sci = editor.scintilla();
    // The Background style sets the editor's paper colour.
    EXPECT_EQ(editor.paper(), QColor(0x10, 0x20, 0x30));
    // The background reaches the default style and each token style, so tokens show no other
    // background.
    EXPECT_EQ(sci->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_DEFAULT), 0x302010L);
    EXPECT_EQ(sci->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, QsciLexerSQL::Keyword), 0x302010L);
    // "Current Line" sets the caret line's background; Scintilla returns it in BGR order.
    EXPECT_EQ(sci->SendScintilla(QsciScintillaBase::SCI_GETCARETLINEBACK), 0x908070L);

    // setPaper also re-colours the token styles, not just the default style.
    editor.setPaper(QColor(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(sci->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, QsciLexerSQL::Keyword), 0xCCBBAAL);
}

TEST(SyntaxStyleModelTest, StyleFileRoundTrip)
{
    TempDir dir;
    SyntaxStyleModel model;
    // Fonts, colours and backgrounds are all changed, so the round trip covers every kind of
    // field.
    QFont font = SyntaxStyleModel::editorFont(14);
    font.setItalic(true);
    model.setFont("String", font);
    model.setColor("Number", QColor(0xAB, 0xCD, 0xEF));
    model.setBackground("Collapsed", QColor(0x01, 0x02, 0x03));
    model.saveToFile(dir.file("sql.lex"));

    SyntaxStyleModel loaded;
    ASSERT_TRUE(loaded.loadFromFile(dir.file("sql.lex")));
    // After loading, every style compares equal to the one saved.
    for (int i = 0; i < model.count(); ++i)
        EXPECT_TRUE(loaded.style(i) == model.style(i)) << model.style(i).name.toStdString();

    QFile foreign(dir.file("foreign.lex"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("\x01\x02 binary lexer");
    foreign.close();
    // A model that must stay unchanged when a load fails.
    SyntaxStyleModel untouched;
    QSignalSpy spy(&untouched, &SyntaxStyleModel::stylesChanged);
    // A file not in the style format and a missing file both make loadFromFile return false, and
    // neither emits stylesChanged.
    EXPECT_FALSE(untouched.loadFromFile(dir.file("foreign.lex")));
    EXPECT_FALSE(untouched.loadFromFile(dir.file("missing.lex")));
    EXPECT_EQ(spy.count(), 0);
}

TEST(SyntaxPrinterTest, PrintsTheWholeTextToPdf)
{
    TempDir dir;
    SyntaxEditor editor;
    QString text;
    // Two hundred statements give a long text to print as one document.
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("select %1 from dual;\n").arg(i);
    editor.setText(text);
    SyntaxPrinter printer(&editor);
    printer.setTitle("Query 1");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.file("out.pdf"));
    ASSERT_TRUE(printer.printDocument());
    QFile pdf(dir.file("out.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Only the file's leading signature is checked, not its pages.
    EXPECT_TRUE(pdf.read(4) == "%PDF");
}

} // namespace
