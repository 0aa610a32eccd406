#pragma once

#include <QWidget>

class QPlainTextEdit;

// "Note": a text area whose text is kept in the setting "Note" from one run to the next.
class TNoteForm : public QWidget
{
    Q_OBJECT

public:
    static inline const QString NoteSetting = QStringLiteral("Note");

    explicit TNoteForm(QWidget *parent = nullptr);
    // Stores the text.
    ~TNoteForm() override;

    QPlainTextEdit *Memo;
};
