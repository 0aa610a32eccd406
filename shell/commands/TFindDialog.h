#pragma once

// The main window's find dialog (text, match case, whole word) and, in replace mode, its replace dialog
// (find and replace texts; replace or replace all). Both stay open while the user works in the editor.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFindDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Find, Replace };

    explicit TFindDialog(Mode mode, QWidget *parent = nullptr);

    // The two dialogs of the run, made on first use under the main window.
    static TFindDialog &FindDlg();
    static TFindDialog &ReplaceDlg();

    QString findText() const;
    void setFindText(const QString &text);
    QString replaceText() const;
    void setReplaceText(const QString &text);
    bool matchCase() const;
    bool wholeWord() const;
    void setOptions(bool matchCase, bool wholeWord);
    // Set by the button used: "Replace all" or "Replace".
    bool replaceAll() const { return m_replaceAll; }
    void setReplaceAll(bool all) { m_replaceAll = all; }

    QLineEdit *FindEdit = nullptr;
    QLineEdit *ReplaceEdit = nullptr;
    QCheckBox *CaseBox = nullptr;
    QCheckBox *WordBox = nullptr;
    QPushButton *FindButton = nullptr;
    QPushButton *ReplaceButton = nullptr;
    QPushButton *ReplaceAllButton = nullptr;

signals:
    void findNext();
    void replace();

private:
    bool m_replaceAll = false;
};
