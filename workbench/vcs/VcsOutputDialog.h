#pragma once

#include <QDialog>

class QPlainTextEdit;

// What a version-control tool printed, read-only in a fixed-width font.
class VcsOutputDialog : public QDialog
{
    Q_OBJECT

public:
    VcsOutputDialog(const QString &title, const QString &text, QWidget *parent = nullptr);

    QString text() const;

private:
    QPlainTextEdit *m_text;
};
