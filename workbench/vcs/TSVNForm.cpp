/*
 * Builds a two-page wizard. The first page takes a repository address and a folder, checks the
 * repository out there and lists its files; the second opens the chosen file in an SQL editor and
 * closes. Both combo boxes keep their text in settings under their object names, read on
 * construction and written by the destructor. The static routines map the "vcversion" setting to a
 * driver and dispatch the main window's command indexes to it.
 */
#include "workbench/vcs/TSVNForm.h"

#include "foundation/controls/TGradient.h"
#include "foundation/settings/Cfg.h"
#include "foundation/text/Translation.h"
#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"
#include "shell/commands/MainCommands.h"
#include "shell/options/TaCfgForm.h"
#include "shell/services/IDialogs.h"
#include "workbench/services/IDocumentServices.h"
#include "workbench/services/IVersionControlServices.h"
#include "workbench/vcs/Bazaar.h"
#include "workbench/vcs/Git.h"
#include "workbench/vcs/Mercurial.h"
#include "workbench/vcs/Subversion.h"
#include "workbench/vcs/VersionControlError.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Indexed by page number, so the order must match the order pages are added to m_pages.
const char *const PageCaptions[] = {"Select repository", "Select file"};

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromLatin1(text));
}

// A folder picker over the window in front; empty when cancelled.
QString chooseFolder(const QString &caption, const QString &start)
{
    FileDialogSetup setup;
    setup.caption = caption;
    setup.folder = start;
    return dialogs().folderName(setup);
}

// Adds a trailing slash only when missing: "/tmp" becomes "/tmp/", and "/tmp/" stays.
QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void addIfMissing(QComboBox *box, const QString &text)
{
    // findText matches exactly and case-sensitively by default, so entries that differ only in
    // case are both kept.
    if (box->findText(text) < 0)
        box->addItem(text);
}

// The object name doubles as the settings key: the default text is the first item, and the current
// text is the saved value or that default. The destructor writes it back under the same name.
QComboBox *editableBox(const QString &name, const QString &text, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->addItem(text);
    box->setCurrentText(Cfg::GetString(name, text));
    return box;
}

} // namespace

TSVNForm::TSVNForm(QWidget *parent)
    : QDialog(parent)
    , m_header(new TGradient(this))
    , m_pages(new QStackedWidget(this))
{
    setWindowTitle(translated("Open from version control "));

    auto *repository = new QWidget(m_pages);
    RepoUrl = editableBox(QStringLiteral("RepoUrl"), QStringLiteral("file://") + QDir::homePath() + "/repository",
                          repository);
    PathLocation = editableBox(QStringLiteral("PathLocation"), withSlash(QDir::tempPath()), repository);
    auto *browse = new QPushButton(QStringLiteral("..."), repository);
    browse->setObjectName(QStringLiteral("BrowseButton"));
    auto *grid = new QGridLayout(repository);
    grid->addWidget(new QLabel(translated("URL : "), repository), 0, 0);
    grid->addWidget(RepoUrl, 0, 1, 1, 2);
    grid->addWidget(new QLabel(translated("Path : "), repository), 1, 0);
    grid->addWidget(PathLocation, 1, 1);
    grid->addWidget(browse, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    m_pages->addWidget(repository);

    auto *files = new QWidget(m_pages);
    FileList = new QListWidget(files);
    FileList->setObjectName(QStringLiteral("FileList"));
    auto *fileLayout = new QVBoxLayout(files);
    fileLayout->addWidget(new QLabel(translated("File list"), files));
    fileLayout->addWidget(FileList);
    m_pages->addWidget(files);

    BackButton = new QPushButton(translated("< Back"), this);
    NextButton = new QPushButton(translated("Next >"), this);
    OpenButton = new QPushButton(translated("Open"), this);
    CancelButton = new QPushButton(translated("Cancel"), this);
    // Next is the default button, and Open stays disabled until a checkout has filled the file
    // list.
    NextButton->setDefault(true);
    OpenButton->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {BackButton, NextButton, OpenButton, CancelButton})
        buttons->addWidget(button);

    m_header->setMinimumHeight(40);
    m_header->setVerticalcentred(true);
    m_header->setTextIdientX(12);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_header);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    resize(520, 300);

    connect(browse, &QPushButton::clicked, this, guarded(this, &TSVNForm::browseFolder));
    connect(BackButton, &QPushButton::clicked, this, guarded(this, &TSVNForm::back));
    connect(NextButton, &QPushButton::clicked, this, guarded(this, &TSVNForm::next));
    connect(OpenButton, &QPushButton::clicked, this, guarded(this, &TSVNForm::openChosen));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(FileList, &QListWidget::itemDoubleClicked, this, guarded([this] { openChosen(); }));
    showPage(0);
}

TSVNForm::~TSVNForm()
{
    // Saving here, not on accept, keeps what was typed even when the dialog is cancelled.
    Cfg::SetString(RepoUrl->objectName(), RepoUrl->currentText());
    Cfg::SetString(PathLocation->objectName(), PathLocation->currentText());
}

int TSVNForm::currentPage() const
{
    return m_pages->currentIndex();
}

void TSVNForm::showPage(int page)
{
    m_pages->setCurrentIndex(page);
    m_header->setCaption(translated(PageCaptions[page]));
    // Back appears only on the file page; from the first page there is nowhere to go back to.
    BackButton->setVisible(page > 0);
}

void TSVNForm::next()
{
    if (currentPage() == 0)
        checkout();
    else
        openChosen();
}

void TSVNForm::back()
{
    showPage(0);
}

void TSVNForm::browseFolder()
{
    const QString folder = chooseFolder(translated("Path : "), PathLocation->currentText());
    if (!folder.isEmpty())
        PathLocation->setCurrentText(withSlash(QDir::fromNativeSeparators(folder)));
}

void TSVNForm::checkout()
{
    const QString url = RepoUrl->currentText().trimmed();
    const QString path = PathLocation->currentText().trimmed();
    // Blank fields are refused before a driver is made, with the translated message raised as a
    // VersionControlError.
    if (url.isEmpty() || path.isEmpty())
        throw VersionControlError(
            translated("Enter the repository's address and the folder to check it out into.").toStdString());
    // If the tool fails and throws, the rest is skipped: history, file list and page stay as they
    // were.
    CreateDriver(path, QString())->Checkout(url, path);
    addIfMissing(RepoUrl, url);
    addIfMissing(PathLocation, path);
    FileList->clear();
    // Only plain files directly in the folder are listed, sorted by name ignoring case; subfolders
    // are not entered.
    FileList->addItems(QDir(path).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
    OpenButton->setEnabled(true);
    showPage(1);
}

void TSVNForm::openChosen()
{
    const QListWidgetItem *item = FileList->currentItem();
    // The list holds names relative to the path field, so they are joined back to it; with no
    // current item the name is empty.
    const QString file = item ? QDir(PathLocation->currentText().trimmed()).filePath(item->text()) : QString();
    if (!file.isEmpty() && QFileInfo::exists(file))
        documentServices().openSqlFile(file);
    // The dialog closes even when nothing was opened, for example with no file selected.
    accept();
}

VersionControlPtr TSVNForm::CreateDriver(const QString &folder, const QString &file)
{
    // A missing setting selects Subversion. GitKind has no case of its own: 2, or any unknown
    // value such as 7, reaches default and makes Git, the only driver that reads its folder from
    // InitDirectory.
    switch (Cfg::GetInt(KindSetting, SubversionKind)) {
    case SubversionKind:
        return std::make_shared<Subversion>(folder, file);
    case MercurialKind:
        return std::make_shared<Mercurial>(folder, file);
    case BazaarKind:
        return std::make_shared<Bazaar>(folder, file);
    default:
        return std::make_shared<Git>(folder, file, Cfg::GetString(GitFolderSetting));
    }
}

QString TSVNForm::DriverName()
{
    // Must map the kinds exactly as CreateDriver does, so the name shown matches the driver that
    // will run.
    switch (Cfg::GetInt(KindSetting, SubversionKind)) {
    case SubversionKind:
        return Subversion::Name;
    case MercurialKind:
        return Mercurial::Name;
    case BazaarKind:
        return Bazaar::Name;
    default:
        return Git::Name;
    }
}

void TSVNForm::InitVersionControl(VersionControlPtr &driver, const QString &fileName)
{
    // A script gives its own folder as the working folder; no script gives an empty folder, which
    // inChosenFolder below treats as none chosen.
    const QString folder = fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath();
    driver = CreateDriver(folder, fileName);
}

void TSVNForm::VersionControlEvent(const VersionControlPtr &driver, const QString &fileName, int index)
{
    if (!driver)
        return;
    // Without a script the browser and a new repository need a folder of the user's choosing.
    const auto inChosenFolder = [&]() -> VersionControlPtr {
        // Drivers not derived from BasicVersionControl, and ones with a working folder, are used
        // as they are. Otherwise the user picks a folder starting at Documents; cancelling returns
        // null so the command is skipped.
        const auto *basic = dynamic_cast<const BasicVersionControl *>(driver.get());
        if (!basic || !basic->ProjectPath().isEmpty())
            return driver;
        const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString folder = chooseFolder(translated("Select the working folder"), start);
        return folder.isEmpty() ? nullptr : CreateDriver(folder, QString());
    };
    switch (index) {
    case 0:
        driver->Log();
        break;
    case 1:
        driver->Status();
        break;
    case 2:
        driver->Add();
        break;
    case 3:
        driver->Update();
        break;
    // Cancelling the box skips the commit; an empty comment that was confirmed is still passed on.
    case 4:
        // The tools run without a console, so every one of them gets its message from this box.
        if (const auto comment =
                dialogs().askText(translated("Enter a comment string"), translated("Example : SQL query"), QString()))
            driver->Commit(*comment);
        break;
    case 5:
        driver->Diff(fileName);
        break;
    case 6:
        if (dialogs().confirm(translated("Discard the changes to \"%1\" since its last revision?")
                                  .arg(QFileInfo(fileName).fileName())))
            driver->Revert();
        break;
    case 7:
        if (const VersionControlPtr chosen = inChosenFolder())
            chosen->RepoBrowser();
        break;
    case 8:
        driver->Setting();
        break;
    case 9:
        driver->About();
        break;
    case 10:
        driver->Checkout();
        break;
    case 11:
        // Subversion's Init only throws its message, so it needs no folder first.
        if (dynamic_cast<const Subversion *>(driver.get()))
            driver->Init();
        else if (const VersionControlPtr chosen = inChosenFolder())
            chosen->Init();
        break;
    default:
        // A cancelled or blank command is not run.
        if (const auto command =
                dialogs().askText(translated("Custom command"), translated("Enter a command:"), QString());
            command && !command->trimmed().isEmpty())
            driver->CustomCommand(*command);
        break;
    }
}

void TSVNForm::runCommand(const QString &fileName, int tag)
{
    // Each command gets a new driver, so a change of the vcversion setting takes effect on the
    // next command.
    VersionControlPtr driver;
    InitVersionControl(driver, fileName);
    VersionControlEvent(driver, fileName, tag);
}

void TSVNForm::install()
{
    // Open from version control asks the version-control services to show the checkout dialog; the
    // configure command opens the options at the source-control entry.
    MainCommands::setHandler(QStringLiteral("OpenfromSVN"), [](QAction *) { versionControlServices().showCheckout(); });
    MainCommands::setHandler(
        QStringLiteral("SVNConfigure"), [](QAction *) { FormFactory::Configuration(TaCfgForm::EntrySourceControl); },
        &FormFactory::ConfigSVN);
}
