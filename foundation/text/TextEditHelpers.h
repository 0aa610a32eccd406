#pragma once

// Conveniences for rich-text views and string grids.

#include <QColor>
#include <QString>

class QTableWidget;
class QTextEdit;

class TextEditHelpers
{
public:
    // Marks every occurrence of text bold and red and gives it text's letter case: the first
    // occurrence anywhere, the later ones as whole words. An empty text changes nothing.
    static void HighlightAllText(QTextEdit *edit, const QString &text);
    static void AppendColoredLine(QTextEdit *edit, const QString &text, const QColor &colour);
    static void CopyStringGrid(const QTableWidget *source, QTableWidget *target);
};
