#pragma once

#include <Qsci/qsciprinter.h>

#include <QString>

class QWidget;
class SyntaxEditor;

// Prints one editor's whole text with the title in the header and the page number in the footer.
class SyntaxPrinter : public QsciPrinter
{
public:
    explicit SyntaxPrinter(SyntaxEditor *editor);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // Shows the platform's print dialog and prints when it is confirmed; false when it was cancelled.
    bool printWithDialog(QWidget *parent);
    // Prints to the printer as it is set up; false when nothing could be printed.
    bool printDocument();

    void formatPage(QPainter &painter, bool drawing, QRect &area, int pagenr) override;

private:
    SyntaxEditor *m_editor;
    QString m_title;
};
