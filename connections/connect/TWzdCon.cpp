/*
 * Builds the six-page connection wizard on a stacked widget and moves through it with Next and
 * Back, whose page order comes from WizardPages. The type chosen on page 0 drives the later pages:
 * installed providers fill the tree with providers, ODBC sources fill it with data-source names,
 * and a custom string swaps the tree for a text box and skips the data-source and authentication
 * pages. The provider picked on page 1 decides, through its driver family, whether page 2 asks for
 * a file or for a server, port and database, and which schema the last page proposes. Finish
 * stores the connection and sets the created flag, which Start clears on every show.
 */
#include "connections/connect/TWzdCon.h"

#include "connections/ConnectionStore.h"
#include "connections/ConnectionStrings.h"
#include "connections/ProviderList.h"
#include "connections/connect/ProviderSchema.h"
#include "connections/connect/WizardPages.h"
#include "connections/discovery/DataSourceFillers.h"
#include "connections/schema/SchemaFile.h"
#include "foundation/controls/TGradient.h"
#include "foundation/settings/Cfg.h"
#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "shell/SlotGuard.h"
#include "shell/services/IDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

// Indexed by page number and read unchecked by showPage, so its six entries must stay in the order
// the pages are added to Pages.
const char *const pageCaptions[] = {"Type of connection", "Data provider or connection string",
                                    "Data source",        "Database authentication",
                                    "Connection name",    "Schema"};

// Button ids are the caption positions 0, 1, 2, which is what checkedId returns to choice() and to
// the saved authentication value; the first button starts checked so a choice exists before any
// click.
QButtonGroup *radioGroup(QGroupBox *box, std::initializer_list<const char *> captions)
{
    auto *group = new QButtonGroup(box);
    auto *layout = new QVBoxLayout(box);
    int index = 0;
    for (const char *caption : captions) {
        auto *radio = new QRadioButton(translated(caption), box);
        group->addButton(radio, index++);
        layout->addWidget(radio);
    }
    group->button(0)->setChecked(true);
    return group;
}

// Open-file setup shared by Select file and Load from file; its filter lets any file through.
FileDialogSetup databaseFiles(QWidget *parent)
{
    FileDialogSetup setup;
    setup.parent = parent;
    setup.filter = translated("Any database files (*)");
    return setup;
}

} // namespace

TWzdCon::TWzdCon(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("WzdCon"));
    setWindowTitle(translated("Connection Wizard"));
    resize(640, 440);

    Info = new TGradient(this);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setMinimumHeight(28);
    Pages = new QStackedWidget(this);

    // 0: type of connection.
    auto *typeBox = new QGroupBox(Pages);
    // The caption order gives the ids 0, 1, 2 that WizardPages::Choice names; reordering them
    // changes the page flow.
    TypeGroup = radioGroup(typeBox, {"Using installed providers", "Using a custom connection string",
                                     "Using ODBC connections (System DSN or User DSN)"});
    Pages->addWidget(typeBox);

    // 1: provider list or connection string.
    auto *providerPage = new QWidget(Pages);
    ProviderPanel = new QWidget(providerPage);
    PROLIST = new QTreeWidget(ProviderPanel);
    PROLIST->setObjectName(QStringLiteral("PROLIST"));
    PROLIST->setHeaderLabels({QStringLiteral("NAME"), QStringLiteral("DESCRIPTION")});
    PROLIST->setRootIsDecorated(false);
    PROLIST->setSelectionBehavior(QAbstractItemView::SelectRows);
    Filter = new QComboBox(ProviderPanel);
    Filter->setObjectName(QStringLiteral("Filter"));
    Filter->setEditable(true);
    Filter->addItems({QStringLiteral("Oracle"), QStringLiteral("My SQL"), QStringLiteral("SQL Server"),
                      QStringLiteral("Access"), QStringLiteral("DB2")});
    // addItems on an editable combo shows the first item, so the text is cleared to start the
    // filter box empty.
    Filter->setEditText(QString());
    auto *update = new QPushButton(translated("Update list"), ProviderPanel);
    update->setObjectName(QStringLiteral("UpdateList"));
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(translated("Filter"), ProviderPanel));
    filterRow->addWidget(Filter, 1);
    filterRow->addWidget(update);
    auto *providerLayout = new QVBoxLayout(ProviderPanel);
    providerLayout->setContentsMargins(0, 0, 0, 0);
    providerLayout->addWidget(PROLIST, 1);
    providerLayout->addLayout(filterRow);
    StringPanel = new QWidget(providerPage);
    CSText = new QPlainTextEdit(StringPanel);
    CSText->setObjectName(QStringLiteral("CSText"));
    auto *loadFile = new QPushButton(translated("Load from file"), StringPanel);
    loadFile->setObjectName(QStringLiteral("LoadFromFile"));
    auto *stringLayout = new QVBoxLayout(StringPanel);
    stringLayout->setContentsMargins(0, 0, 0, 0);
    stringLayout->addWidget(new QLabel(translated("Enter connection string"), StringPanel));
    stringLayout->addWidget(CSText, 1);
    stringLayout->addWidget(loadFile);
    // Both panels sit on the page; showPage keeps exactly one of them visible.
    auto *page1 = new QVBoxLayout(providerPage);
    page1->addWidget(ProviderPanel);
    page1->addWidget(StringPanel);
    Pages->addWidget(providerPage);

    // 2: data source.
    auto *sourcePage = new QWidget(Pages);
    FilePanel = new QWidget(sourcePage);
    OraDB = new QComboBox(FilePanel);
    OraDB->setObjectName(QStringLiteral("OraDB"));
    OraDB->setEditable(true);
    auto *selectFile = new QPushButton(translated("Select file"), FilePanel);
    selectFile->setObjectName(QStringLiteral("SelectFile"));
    auto *fileLayout = new QVBoxLayout(FilePanel);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->addWidget(new QLabel(translated(" Database name or database file"), FilePanel));
    auto *sourceRow = new QHBoxLayout;
    sourceRow->addWidget(OraDB, 1);
    sourceRow->addWidget(selectFile);
    fileLayout->addLayout(sourceRow);
    ServerPanel = new QWidget(sourcePage);
    Server = new QLineEdit(QStringLiteral("localhost"), ServerPanel);
    Server->setObjectName(QStringLiteral("Server"));
    Port = new QLineEdit(ServerPanel);
    Port->setObjectName(QStringLiteral("Port"));
    // Typed input is held to 1 to 65535, but the box may still be empty, which createConnection
    // treats as no port.
    Port->setValidator(new QIntValidator(1, 65535, Port));
    Database = new QLineEdit(ServerPanel);
    Database->setObjectName(QStringLiteral("Database"));
    auto *serverLayout = new QFormLayout(ServerPanel);
    serverLayout->setContentsMargins(0, 0, 0, 0);
    serverLayout->addRow(translated("Server :"), Server);
    serverLayout->addRow(translated("Port :"), Port);
    serverLayout->addRow(translated("Database :"), Database);
    auto *sourceLayout = new QVBoxLayout(sourcePage);
    sourceLayout->addWidget(FilePanel);
    sourceLayout->addWidget(ServerPanel);
    sourceLayout->addStretch();
    Pages->addWidget(sourcePage);

    // 3: authentication; no credentials are proposed.
    auto *authPage = new QWidget(Pages);
    OraUser = new QLineEdit(authPage);
    OraUser->setObjectName(QStringLiteral("OraUser"));
    // Starts with the DefaultPasswordSetting value, or empty when that setting is missing.
    OraPwd = new QLineEdit(Cfg::GetString(DefaultPasswordSetting, QString()), authPage);
    OraPwd->setObjectName(QStringLiteral("OraPwd"));
    OraPwd->setEchoMode(QLineEdit::Password);
    auto *authBox = new QGroupBox(translated(" Authentication "), authPage);
    // Ids 0 login, 1 system, 2 none are passed as the authentication value; 2 equals
    // WithoutAuthentication in the ODBC form.
    Auth = radioGroup(authBox, {"Login and password", "System authentification", "Without authentification"});
    auto *authLayout = new QVBoxLayout(authPage);
    authLayout->addWidget(new QLabel(translated("username :"), authPage));
    authLayout->addWidget(OraUser);
    authLayout->addWidget(new QLabel(translated("password :"), authPage));
    authLayout->addWidget(OraPwd);
    authLayout->addWidget(authBox);
    authLayout->addStretch();
    Pages->addWidget(authPage);

    // 4: connection name.
    auto *namePage = new QWidget(Pages);
    ConnectName = new QLineEdit(QStringLiteral("Connection1"), namePage);
    ConnectName->setObjectName(QStringLiteral("ConnectName"));
    auto *nameLayout = new QVBoxLayout(namePage);
    nameLayout->addWidget(new QLabel(translated("Connection Name"), namePage));
    nameLayout->addWidget(ConnectName);
    nameLayout->addStretch();
    Pages->addWidget(namePage);

    // 5: schema.
    auto *schemaPage = new QWidget(Pages);
    SchemaSelector = new QComboBox(schemaPage);
    SchemaSelector->setObjectName(QStringLiteral("SchemaSelector"));
    auto *schemaLayout = new QVBoxLayout(schemaPage);
    schemaLayout->addWidget(new QLabel(translated("Schema"), schemaPage));
    schemaLayout->addWidget(SchemaSelector);
    schemaLayout->addStretch();
    Pages->addWidget(schemaPage);

    BackButton = new QPushButton(translated("< Back"), this);
    BackButton->setObjectName(QStringLiteral("BackButton"));
    NextButton = new QPushButton(translated("Next >"), this);
    NextButton->setObjectName(QStringLiteral("NextButton"));
    CloseButton = new QPushButton(translated("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    for (QPushButton *b : {BackButton, NextButton, CloseButton, update, loadFile, selectFile})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BackButton);
    buttons->addWidget(NextButton);
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Info);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);

    connect(NextButton, &QPushButton::clicked, this, guarded(this, &TWzdCon::NextExecute));
    connect(BackButton, &QPushButton::clicked, this, guarded(this, &TWzdCon::BackExecute));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(update, &QPushButton::clicked, this, guarded(this, &TWzdCon::UpdateListExecute));
    connect(selectFile, &QPushButton::clicked, this, guarded(this, &TWzdCon::SelectFileExecute));
    connect(loadFile, &QPushButton::clicked, this, guarded(this, &TWzdCon::LoadFromFileExecute));
    // Double-clicking a row acts as Next, so a provider can be picked and confirmed in one
    // gesture.
    connect(PROLIST, &QTreeWidget::itemDoubleClicked, this, guarded([this] { NextExecute(); }));

    // Sets the caption, panels and buttons before the first show; Start repeats it on each show.
    showPage(0);
}

TWzdCon &TWzdCon::instance()
{
    static QPointer<TWzdCon> wizard;
    if (!wizard)
        wizard = new TWzdCon(QApplication::activeWindow());
    return *wizard;
}

void TWzdCon::FillSchemaList(QComboBox *SSCombo)
{
    // A null combo is ignored rather than dereferenced.
    if (!SSCombo)
        return;
    SSCombo->clear();
    SSCombo->addItems(SchemaFile::list());
}

int TWzdCon::page() const
{
    return Pages->currentIndex();
}

int TWzdCon::choice() const
{
    return TypeGroup->checkedId();
}

void TWzdCon::Start()
{
    m_created = false;
    showPage(0);
    FillSchemaList(SchemaSelector);
    const int index = SchemaSelector->findText(QStringLiteral("DirecAccess.scm"));
    // Prefers DirecAccess.scm; else the first schema, or -1 when there are no schema files.
    SchemaSelector->setCurrentIndex(index >= 0 ? index : (SchemaSelector->count() > 0 ? 0 : -1));
}

void TWzdCon::showEvent(QShowEvent *event)
{
    // Each show restarts at page 0 but keeps what was typed, since Start resets only the page, the
    // flag and the schema list.
    Start();
    QDialog::showEvent(event);
}

void TWzdCon::showPage(int index)
{
    Pages->setCurrentIndex(index);
    // The leading space offsets the caption from the gradient's edge.
    Info->setCaption(QLatin1Char(' ') + translated(pageCaptions[index]));
    BackButton->setVisible(index > 0);
    NextButton->setText(index == WizardPages::LastPage ? translated("Finish") : translated("Next >"));
    // Recomputed on every page change, so a type changed on page 0 takes effect when Next shows
    // page 1.
    const bool custom = choice() == WizardPages::CustomString;
    ProviderPanel->setVisible(!custom);
    StringPanel->setVisible(custom);
}

void TWzdCon::NextExecute()
{
    // Past the last page means Finish: from page 5 next gives 6, which is above LastPage, so the
    // connection is created and no page is shown.
    const int next = WizardPages::next(page(), choice());
    if (next > WizardPages::LastPage) {
        createConnection();
        return;
    }
    // For ODBC sources the data-source name in column 0 of the picked row becomes the data-source
    // box text; for providers the box keeps what it had.
    if (next == 2 && choice() == WizardPages::OdbcSources && PROLIST->currentItem())
        OraDB->setEditText(PROLIST->currentItem()->text(0));
    // Run on every entry to page 2, so a changed provider refits the page and resets the port.
    if (next == 2)
        providerChosen();
    if (next == WizardPages::LastPage) {
        // The schema of the provider (of the data source's driver for a DSN), else the one shown stays.
        const QString text = choice() == WizardPages::CustomString ? CSText->toPlainText()
                             : PROLIST->currentItem()
                                 ? PROLIST->currentItem()->text(0) + u' ' + PROLIST->currentItem()->text(1)
                                 : QString();
        // MatchFixedString compares case-insensitively; for a provider row the text is its name, a
        // space and its description, and for a custom string the whole string is passed.
        const int index = SchemaSelector->findText(SchemaForProvider(text), Qt::MatchFixedString);
        if (index >= 0)
            SchemaSelector->setCurrentIndex(index);
    }
    showPage(next);
    // The list is refilled whenever page 1 is entered from page 0, and the first row is selected
    // so Next has a provider without a click; an empty list leaves no current item and provider()
    // then returns empty.
    if (next == 1 && choice() != WizardPages::CustomString) {
        UpdateListExecute();
        if (PROLIST->topLevelItemCount() > 0)
            PROLIST->setCurrentItem(PROLIST->topLevelItem(0));
    }
}

void TWzdCon::BackExecute()
{
    // For a custom string, Back from page 4 returns to page 1, mirroring the skip made by next.
    showPage(WizardPages::previous(page(), choice()));
}

void TWzdCon::UpdateListExecute()
{
    // ODBC sources list data-source names, the other choices list installed providers, both
    // narrowed by the filter text.
    if (choice() == WizardPages::OdbcSources)
        FillDsnListView(PROLIST, Filter->currentText());
    else
        FillProviderListView(PROLIST, Filter->currentText());
    // Whole provider names: they are what the user picks by.
    PROLIST->resizeColumnToContents(0);
}

QString TWzdCon::provider() const
{
    // For ODBC sources the provider is fixed whatever row is selected; the row's name goes to the
    // data-source box instead.
    if (choice() == WizardPages::OdbcSources)
        return OdbcDataSourceProvider;
    return PROLIST->currentItem() ? PROLIST->currentItem()->text(0) : QString();
}

bool TWzdCon::serverProvider() const
{
    // Only installed providers can count as server providers: custom strings, data sources and an
    // empty selection all give false.
    if (choice() != WizardPages::InstalledProviders || provider().isEmpty())
        return false;
    const OdbcDriverFamily &family = OdbcDriverFamily::forDriver(ExtractProviderId(provider()));
    // A file-database family or the generic family counts as not a server, so both get the file
    // panel.
    return !family.fileDatabase && family.kind != OdbcDriverFamily::Kind::Generic;
}

void TWzdCon::providerChosen()
{
    const bool server = serverProvider();
    FilePanel->setVisible(!server);
    ServerPanel->setVisible(server);
    if (!server)
        return;
    // Overwrites any port typed before with the family's default each time page 2 is entered with
    // a server provider.
    Port->setText(QString::fromLatin1(OdbcDriverFamily::forDriver(ExtractProviderId(provider())).defaultPort));
}

void TWzdCon::SelectFileExecute()
{
    const QString file = dialogs().openFileName(databaseFiles(this));
    // A cancelled dialog or a missing file leaves the data-source box unchanged.
    if (!file.isEmpty() && QFileInfo::exists(file))
        OraDB->setEditText(file);
}

void TWzdCon::LoadFromFileExecute()
{
    const QString file = dialogs().openFileName(databaseFiles(this));
    // The file's whole text replaces the connection string.
    if (!file.isEmpty() && QFileInfo::exists(file))
        CSText->setPlainText(TextFiles::ReadTextFile(file));
    OraDB->setEditText(file);
}

void TWzdCon::createConnection()
{
    const QString name = ConnectName->text();
    const QString schema = SchemaSelector->currentText();
    // A non-empty result means the name is taken; its text is what the question shows, and the
    // default answer is No.
    const QString stored = FindConnection(name);
    // A refusal returns with created still false and the wizard open on the last page, so the name
    // can be edited.
    if (!stored.isEmpty() &&
        !dialogs().confirmNoByDefault(translated("The connection \"%1\" exists. Replace it?").arg(stored), this))
        return;
    if (choice() == WizardPages::CustomString) {
        // A custom string is saved with its schema only; login fields on the skipped pages are not
        // used.
        SaveCustomConnection(name, CSText->toPlainText(), schema);
    } else if (serverProvider()) {
        const QString port = Port->text().trimmed();
        const QString host = Server->text().trimmed();
        // Host and port are joined with a colon, so server localhost and port 5432 give
        // localhost:5432; an empty port leaves just the host, and the database goes in its own
        // argument.
        SaveConnection(name, port.isEmpty() ? host : host + u':' + port, OraUser->text(), OraPwd->text(), provider(),
                       Auth->checkedId(), schema, Database->text().trimmed(), false, QString(), QString());
    } else {
        // A data source chosen from the ODBC list is opened through the data-source provider.
        SaveConnection(name, OraDB->currentText(), OraUser->text(), OraPwd->text(), provider(), Auth->checkedId(),
                       schema, QString(), false, QString(), QString());
    }
    // Set before accept so the caller sees true once the wizard closes.
    m_created = true;
    accept();
}
