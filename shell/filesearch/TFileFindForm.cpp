/*
 * Builds the search dialog's controls and connects them to its FileSearch member. Find takes the
 * typed word, the combo's extension and the folder into a Query and starts the walk. The walk's
 * folderEntered, found and finished signals update the status line, add one row per path and
 * switch the buttons back. FindButton and StopButton are switched at start and again in
 * searchFinished, so only one of them is enabled at a time. Closing through done, or destroying
 * the dialog, stops a running walk. The inputs are loaded by FormState when the dialog is built
 * and saved in the destructor.
 */
#include "shell/filesearch/TFileFindForm.h"

#include "foundation/controls/TDirBrowser.h"
#include "foundation/settings/FormState.h"
#include "foundation/text/Translation.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/SingleWindow.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "shell/commands/MainCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Turns the UTF-8 literal into a QString and looks it up through Translation, so captions follow
// the language in force when the dialog is built.
QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

} // namespace

TFileFindForm::TFileFindForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FileFindForm"));
    setWindowTitle(translated("Search files"));
    resize(560, 420);

    Find = new QLineEdit(this);
    Find->setObjectName(QStringLiteral("Find"));
    FileFilter = new QComboBox(this);
    FileFilter->setObjectName(QStringLiteral("FileFilter"));
    FileFilter->setEditable(true);
    // The combo is editable, so any typed text is passed on as the extension; the walk compares it
    // with letter case, so ".SQLite" finds no ".sqlite" files.
    FileFilter->addItems({QStringLiteral(".sql"), QStringLiteral(".sqlite"), QStringLiteral(".accdb"),
                          QStringLiteral(".xls"), QStringLiteral(".xlsx")});
    FileFilter->setCurrentText(QStringLiteral(".sqlite"));
    // Starts at the home folder with a trailing "/"; LoadFormState at the end of the constructor
    // may replace this text with the stored one.
    FDir = new QLineEdit(QDir::homePath() + u'/', this);
    FDir->setObjectName(QStringLiteral("FDir"));
    BrowseButton = new QPushButton(QStringLiteral("..."), this);
    BrowseButton->setObjectName(QStringLiteral("Browse"));
    ClearResult = new QCheckBox(translated("Clear result after  new search"), this);
    ClearResult->setObjectName(QStringLiteral("ClearResult"));
    ClearResult->setChecked(true);

    Files = new QTreeWidget(this);
    Files->setObjectName(QStringLiteral("Files"));
    Files->setColumnCount(1);
    Files->setHeaderHidden(true);
    Files->setRootIsDecorated(false);
    // With CustomContextMenu the tree sends customContextMenuRequested with a point in viewport
    // coordinates, which the handler below maps to the screen for Popup.
    Files->setContextMenuPolicy(Qt::CustomContextMenu);
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));

    FindButton = new QPushButton(translated("Find"), this);
    FindButton->setObjectName(QStringLiteral("FindButton"));
    FindButton->setDefault(true);
    StopButton = new QPushButton(translated("Stop"), this);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    StopButton->setEnabled(false);
    CloseButton = new QPushButton(translated("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));

    auto *inputs = new QGridLayout;
    inputs->addWidget(new QLabel(translated("Text : "), this), 0, 0);
    inputs->addWidget(Find, 0, 1, 1, 2);
    inputs->addWidget(new QLabel(translated("File type : "), this), 1, 0);
    inputs->addWidget(FileFilter, 1, 1, 1, 2);
    inputs->addWidget(new QLabel(translated("Directory : "), this), 2, 0);
    inputs->addWidget(FDir, 2, 1);
    inputs->addWidget(BrowseButton, 2, 2);
    inputs->addWidget(ClearResult, 3, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FindButton);
    buttons->addWidget(StopButton);
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addWidget(Files, 1);
    layout->addWidget(Status);
    layout->addLayout(buttons);

    Popup = new QMenu(this);
    QAction *copy = Popup->addAction(translated("Copy file name"));
    copy->setObjectName(QStringLiteral("CopyFileName"));
    connect(copy, &QAction::triggered, this, guarded([this] { copyFileName(); }));
    connect(Files, &QWidget::customContextMenuRequested, this,
            guarded([this](const QPoint &pos) { Popup->popup(Files->viewport()->mapToGlobal(pos)); }));
    connect(Files, &QTreeWidget::itemDoubleClicked, this, guarded([this](QTreeWidgetItem *item) { openFile(item); }));
    connect(FindButton, &QPushButton::clicked, this, guarded([this] { StartSearch(); }));
    connect(StopButton, &QPushButton::clicked, this, guarded([this] { StopSearch(); }));
    connect(CloseButton, &QPushButton::clicked, this, guarded([this] { reject(); }));
    connect(BrowseButton, &QPushButton::clicked, this, guarded([this] { browse(); }));

    // The walk's messages arrive on this thread; each entered folder replaces the status text, so
    // only the latest folder is shown.
    connect(&m_search, &FileSearch::folderEntered, this, guarded([this](const QString &folder) {
        Status->setText(translated("Search in ") + folder + QStringLiteral(" ..."));
    }));
    // Each found path becomes one top-level row whose column 0 holds the path; results, openFile
    // and copyFileName read it back from there.
    connect(&m_search, &FileSearch::found, this,
            guarded([this](const QString &path) { new QTreeWidgetItem(Files, QStringList{path}); }));
    connect(&m_search, &FileSearch::finished, this, guarded([this](bool stopped) { searchFinished(stopped); }));

    // Loaded last, after every control has its object name, because the stored inputs are kept
    // under those names.
    FormState::LoadFormState(this);
}

TFileFindForm::~TFileFindForm()
{
    // Stopped in the body, while the child widgets still exist; the FileSearch member is destroyed
    // later and waits for its thread then.
    m_search.stop();
    SlotGuard::run([this] { FormState::SaveFormState(this, true); });
}

TFileFindForm &TFileFindForm::instance()
{
    return *SingleWindow<TFileFindForm>::instance([] { return new TFileFindForm(FormControl::MainForm()); });
}

void TFileFindForm::registerCommand()
{
    // The action is ignored; exec shows the one dialog modally, so the command returns only when
    // the dialog closes.
    MainCommands::setHandler(CommandName, [](QAction *) { instance().exec(); });
}

void TFileFindForm::StartSearch()
{
    // A click while a walk runs changes nothing, so the list and the buttons stay as they are.
    if (m_search.running())
        return;
    // With ClearResult unchecked, new rows follow the old ones, and the count shown at the end
    // includes the rows of earlier searches.
    if (ClearResult->isChecked())
        Files->clear();
    // Switched before starting; searchFinished switches them back when finished arrives, whether
    // the walk ended or was stopped.
    FindButton->setEnabled(false);
    StopButton->setEnabled(true);
    FileSearch::Query query;
    // Taken as typed: FileSearch adds a missing final "/", and an empty word lists every file of
    // the type.
    query.folder = FDir->text();
    query.word = Find->text();
    query.extension = FileFilter->currentText();
    m_search.start(query);
}

void TFileFindForm::StopSearch()
{
    m_search.stop();
}

void TFileFindForm::searchFinished(bool stopped)
{
    FindButton->setEnabled(true);
    StopButton->setEnabled(false);
    if (stopped) {
        Status->setText(translated("Terminated by user ..."));
    } else {
        // The language's text for "Count" may carry its own colon ("Count :").
        QString count = translated("Count").trimmed();
        // A translation "Count :" becomes "Count" here, so with 12 rows the status reads the
        // translated " Search complete." then " Count: 12", never "Count :: 12".
        while (count.endsWith(u':'))
            count = count.chopped(1).trimmed();
        Status->setText(translated(" Search complete.") + u' ' + count + QStringLiteral(": ") +
                        QString::number(Files->topLevelItemCount()));
        QApplication::beep();
    }
    // Sent for both outcomes, only after the buttons, the status line and the list are final.
    emit searchEnded();
}

QStringList TFileFindForm::results() const
{
    QStringList paths;
    // Column 0 is the only column and holds the path of each row.
    for (int i = 0; i < Files->topLevelItemCount(); ++i)
        paths.append(Files->topLevelItem(i)->text(0));
    return paths;
}

void TFileFindForm::done(int result)
{
    // Accept and reject (the Close button) both end here, so a walk never keeps filling the list
    // of a closed dialog.
    m_search.stop();
    QDialog::done(result);
}

void TFileFindForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Set again on each showing, so the dialog opens with Find usable unless a walk is still
    // running.
    FindButton->setEnabled(!m_search.running());
}

void TFileFindForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The single column follows the tree's width minus 30 pixels, never under 10: a 400-pixel tree
    // gives 370, a 35-pixel tree gives 10.
    Files->setColumnWidth(0, std::max(Files->width() - 30, 10));
}

void TFileFindForm::openFile(QTreeWidgetItem *item)
{
    // Called on double-click; a null item does nothing, otherwise the row's path is opened through
    // FormFactory.
    if (item)
        FormFactory::CreateNewSQLFormFromFile(item->text(0), QString());
}

void TFileFindForm::copyFileName()
{
    // With no current row the clipboard is left as it was.
    if (const QTreeWidgetItem *item = Files->currentItem())
        QApplication::clipboard()->setText(item->text(0));
}

void TFileFindForm::browse()
{
    TDirBrowser browser;
    browser.setTitle(translated("Directory : "));
    browser.setDirectory(FDir->text());
    // A cancelled browse leaves the folder text as it was.
    if (!browser.Execute(this))
        return;
    QString folder = browser.Directory();
    // The trailing "/" keeps the text in the same form as the starting home folder.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    FDir->setText(folder);
}
