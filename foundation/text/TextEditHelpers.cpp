/*
 * Three independent helpers for Qt widgets: one restyles and rewrites the matches of a word in a
 * rich-text editor, one adds a coloured line at the end of an editor, and one copies the texts of
 * a table widget into another. Each returns at once when given a null widget.
 */
#include "foundation/text/TextEditHelpers.h"

#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

void TextEditHelpers::HighlightAllText(QTextEdit *edit, const QString &text)
{
    if (!edit || text.isEmpty())
        return;
    QTextDocument *doc = edit->document();
    QTextCharFormat mark;
    mark.setFontWeight(QFont::Bold);
    mark.setForeground(Qt::red);

    QTextCursor edit1(doc);
    // Opening an edit block on a separate cursor makes every replacement below a single undo step.
    edit1.beginEditBlock();
    QTextCursor found = doc->find(text, 0);
    while (!found.isNull()) {
        found.mergeCharFormat(mark);
        QTextCharFormat format = found.charFormat();
        format.merge(mark);
        // Inserting over the selection leaves the cursor after the inserted text, so the next
        // search starts past this occurrence and never finds it again.
        found.insertText(text, format);
        found = doc->find(text, found, QTextDocument::FindWholeWords);
    }
    edit1.endEditBlock();
}

void TextEditHelpers::AppendColoredLine(QTextEdit *edit, const QString &text, const QColor &colour)
{
    if (!edit)
        return;
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(colour);
    // A new block is started only when text already exists, so the first line is not preceded by
    // an empty one.
    if (!edit->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text, format);
    edit->setTextCursor(cursor);
}

void TextEditHelpers::CopyStringGrid(const QTableWidget *source, QTableWidget *target)
{
    if (!source || !target)
        return;
    target->clearContents();
    target->setRowCount(source->rowCount());
    target->setColumnCount(source->columnCount());
    for (int r = 0; r < source->rowCount(); ++r) {
        for (int c = 0; c < source->columnCount(); ++c) {
            const QTableWidgetItem *item = source->item(r, c);
            // Only the text is copied, and an empty source cell becomes an item with empty text.
            target->setItem(r, c, new QTableWidgetItem(item ? item->text() : QString()));
        }
    }
}
