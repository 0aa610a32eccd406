/*
 * Checks three TextEditHelpers functions against real Qt widgets. The first marks every match of a
 * search text in a QTextEdit, the second appends coloured lines, and the third copies a
 * QTableWidget's size and cells into another. Highlighting is judged by markedRuns, which reads
 * back each fragment that is both bold and red.
 */
#include "foundation/text/TextEditHelpers.h"

#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// The text of every character that is bold and red, one entry per run.
QStringList markedRuns(const QTextEdit &edit)
{
    QStringList runs;
    // A fragment is a run of one character format, so adjacent marked characters come back as one
    // string, one entry per marked match.
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().fontWeight() == QFont::Bold && f.charFormat().foreground().color() == Qt::red)
                runs << f.text();
        }
    }
    return runs;
}

TEST(TextEditHelpers, HighlightAllText)
{
    struct Case
    {
        const char *name;
        QString content;
        QString search;
        QString after;
        QStringList marked;
    };
    // The first match may lie inside a word, but later ones are marked only as whole words: in
    // "abc xabc Abc" the abc inside xabc stays unmarked. Marked matches take the search text's
    // case, so Abc becomes abc. An empty search marks nothing.
    const Case cases[] = {
        {"first anywhere, then whole words", "xabcx ABC", "abc", "xabcx abc", {"abc", "abc"}},
        {"later parts of words stay", "abc xabc Abc", "abc", "abc xabc abc", {"abc", "abc"}},
        {"not found", "nothing here", "abc", "nothing here", {}},
        {"empty search text", "abc", "", "abc", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTextEdit edit;
        edit.setPlainText(c.content);
        TextEditHelpers::HighlightAllText(&edit, c.search);
        EXPECT_EQ(edit.toPlainText(), c.after);
        EXPECT_EQ(markedRuns(edit), c.marked);
    }
}

TEST(TextEditHelpers, AppendColoredLine)
{
    QTextEdit edit;
    TextEditHelpers::AppendColoredLine(&edit, "first", Qt::blue);
    TextEditHelpers::AppendColoredLine(&edit, "second", Qt::green);
    EXPECT_EQ(edit.toPlainText(), "first\nsecond");
    const QTextBlock last = edit.document()->lastBlock();
    // Only the last block is checked; it must carry the second line's green foreground.
    EXPECT_EQ(last.begin().fragment().charFormat().foreground().color(), QColor(Qt::green));
}

TEST(TextEditHelpers, CopyStringGrid)
{
    QTableWidget source(2, 3);
    source.setItem(0, 0, new QTableWidgetItem("a"));
    source.setItem(1, 2, new QTableWidgetItem("f"));
    QTableWidget target(5, 1);
    target.setItem(4, 0, new QTableWidgetItem("old"));
    // The target takes the source's 2 by 3 size and loses its fifth row holding "old". A source
    // cell without an item must still give the target an item with empty text, since item(0, 1) is
    // dereferenced.
    TextEditHelpers::CopyStringGrid(&source, &target);
    EXPECT_EQ(target.rowCount(), 2);
    EXPECT_EQ(target.columnCount(), 3);
    EXPECT_EQ(target.item(0, 0)->text(), "a");
    EXPECT_EQ(target.item(1, 2)->text(), "f");
    EXPECT_EQ(target.item(0, 1)->text(), "");
}

} // namespace
