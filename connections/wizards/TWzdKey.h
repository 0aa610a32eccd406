/*
 * Declares the constraint wizard dialog. Its pages are stacked in Pages under the Info caption
 * strip. The radio buttons and edits that choice reads, and the Back, Next and Close buttons, are
 * public fields. proposal supplies the name filled in on reaching the name page, while the private
 * goTo and adjustFields manage page and row visibility.
 */
#pragma once

#include "connections/wizards/KeyStatements.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;
class TGradient;

// "Create constraint wizard": operation, constraint kind, tables and fields, name; the step past the name
// hands one ALTER TABLE statement on and closes.
class TWzdKey : public QDialog
{
    Q_OBJECT

public:
    explicit TWzdKey(QWidget *parent = nullptr);

    static const QStringList &PageCaptions();
    int currentPage() const;
    KeyStatements::Choice choice() const;

    void NextClick();
    void BackClick();

    KeyStatements::NameProposal proposal;

    TGradient *Info;
    QStackedWidget *Pages;
    QRadioButton *KeyCreate;
    QRadioButton *KeyDrop;
    QRadioButton *KeyModify;
    QRadioButton *KeyPrim;
    QRadioButton *KeyFore;
    QRadioButton *KeyCheck;
    QRadioButton *KeyUnique;
    QLineEdit *MainTableEdit;
    QLabel *FieldLabelX;
    QLineEdit *FieldEditX;
    QWidget *FrPane;
    QLineEdit *TableEdit;
    QLineEdit *FieldEdit;
    QLabel *CheckLabel;
    QLineEdit *Check;
    QLineEdit *KeyName;
    QPlainTextEdit *SQL;
    QPushButton *BackBtn;
    QPushButton *NextBtn;
    QPushButton *CloseBtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void goTo(int page);
    void adjustFields();
};
