/*
 * Prints the editor's Scintilla text through QsciPrinter at high resolution, wrapping long lines
 * at word boundaries. Each page gets a header band with the title and a footer band with the page
 * number. printWithDialog lets the user set up the printer, then hands over to printDocument.
 */
#include "workbench/editor/SyntaxPrinter.h"

#include "workbench/editor/SyntaxEditor.h"
#include "workbench/editor/SyntaxStyleModel.h"

#include <Qsci/qsciscintilla.h>

#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>

SyntaxPrinter::SyntaxPrinter(SyntaxEditor *editor)
    : QsciPrinter(QPrinter::HighResolution)
    , m_editor(editor)
{
    setWrapMode(QsciScintilla::WrapWord);
}

bool SyntaxPrinter::printWithDialog(QWidget *parent)
{
    QPrintDialog dialog(this, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return printDocument();
}

bool SyntaxPrinter::printDocument()
{
    // With an empty title the printer's document name is left as it was.
    if (!m_title.isEmpty())
        setDocName(m_title);
    // A zero result from printRange is reported as failure.
    return printRange(m_editor->scintilla()) != 0;
}

void SyntaxPrinter::formatPage(QPainter &painter, bool drawing, QRect &area, int pagenr)
{
    const QFont font = SyntaxStyleModel::editorFont(9);
    painter.setFont(font);
    const int height = QFontMetrics(font, painter.device()).height();
    const QRect header(area.left(), area.top(), area.width(), height);
    const QRect footer(area.left(), area.bottom() - height, area.width(), height);
    if (drawing) {
        painter.setPen(Qt::black);
        painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, m_title);
        painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QString::number(pagenr));
    }
    area.adjust(0, height * 2, 0, -height * 2);
}
