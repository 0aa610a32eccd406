#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

// "Search": one text searched by the window of the chosen strategy, which also answers later searches.
class TSearchForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSearchForm(QWidget *parent = nullptr);

    // The strategies by number, as FormControl::StrategySelect takes them.
    static QStringList StrategyNames();
    void SearchClick();

    QLineEdit *SearchText;
    QListWidget *Strategies;
    QPushButton *SearchButton;
    QPushButton *CancelButton;
};
