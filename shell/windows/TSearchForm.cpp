/*
 * A modal dialog that takes one search text and a choice from a fixed list of search strategies.
 * On Search it selects the strategy by its row number through FormControl and passes the text to
 * the main window's FindStrategePattern. It then closes in every case. The row order of
 * StrategyNames is the strategy number, so the list and FormControl::StrategySelect must agree.
 */
#include "shell/windows/TSearchForm.h"

#include "shell/FormControl.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TSearchForm::TSearchForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SearchForm"));
    setWindowTitle(QStringLiteral("Search"));
    setModal(true);
    SearchText = new QLineEdit(this);
    SearchText->setObjectName(QStringLiteral("SearchText"));
    SearchText->setToolTip(QStringLiteral("Search text ..."));
    SearchText->setPlaceholderText(QStringLiteral("Search text ..."));
    Strategies = new QListWidget(this);
    Strategies->setObjectName(QStringLiteral("Strategies"));
    Strategies->addItems(StrategyNames());
    // Row 0 is preselected, so a search always has a strategy unless the user clears the
    // selection.
    Strategies->setCurrentRow(0);
    SearchButton = new QPushButton(QStringLiteral("Search"), this);
    SearchButton->setObjectName(QStringLiteral("Search"));
    // As the default button, Search is pressed by Enter in the text field.
    SearchButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("Cancel"));
    // With auto-default off, Cancel never becomes the Enter target when it has focus.
    CancelButton->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SearchButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SearchText);
    layout->addWidget(Strategies, 1);
    layout->addLayout(buttons);
    resize(360, 300);

    connect(SearchButton, &QPushButton::clicked, this, guarded(this, &TSearchForm::SearchClick));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList TSearchForm::StrategyNames()
{
    // The position in this list is the number StrategySelect receives. Reordering or inserting
    // here changes which strategy each row runs.
    return {QStringLiteral("Search in web"),      QStringLiteral("Find in connections"),
            QStringLiteral("Find in SQL editor"), QStringLiteral("Find in templates"),
            QStringLiteral("Find in history"),    QStringLiteral("Find in menus"),
            QStringLiteral("Find in reports")};
}

void TSearchForm::SearchClick()
{
    // The dialog closes whatever the search does.
    struct Closer
    {
        TSearchForm &form;
        // Closing in a destructor makes the dialog accept on every exit: after the search, when it
        // is skipped, or if ExecuteFind throws.
        ~Closer() { form.accept(); }
    } closer{*this};
    // currentRow() is -1 with no selection, and qMax turns that into strategy 0. The strategy is
    // switched even when the text is empty.
    FormControl::StrategySelect(qMax(0, Strategies->currentRow()));
    const QString text = SearchText->text();
    // With no main window or an empty text nothing is searched, but the strategy change above
    // stays and the dialog still closes.
    if (TAForm *main = FormControl::MainForm(); main && !text.isEmpty())
        main->FindStrategePattern.ExecuteFind(text);
}
