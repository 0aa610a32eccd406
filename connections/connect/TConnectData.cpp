/*
 * The properties dialog for one stored connection. The user picks a provider, a server, a login
 * and a schema, and the dialog either builds a connection string from those fields or takes a
 * custom one; it can then save, test or open the connection. One instance is reused through
 * instance(): LoadConnection fills it from the store, NewConnection empties it, and SaveExecute
 * writes it back. Each change to the provider, server, authentication or custom-string box
 * rebuilds CS through BuildConnectionString. The password inside the shown string is masked and
 * kept aside, and closing the dialog stamps the access time of saved connections.
 */
#include "connections/connect/TConnectData.h"

#include "connections/ConnectionStore.h"
#include "connections/ConnectionStrings.h"
#include "connections/ProviderList.h"
#include "connections/TConnectInfo.h"
#include "connections/connect/ProviderSchema.h"
#include "connections/connect/TWzdCon.h"
#include "connections/discovery/DataSourceFillers.h"
#include "connections/discovery/TORATNSPARSER.h"
#include "connections/services/IConnectDialogServices.h"
#include "foundation/controls/TGradient.h"
#include "foundation/settings/RegIniRoutines.h"
#include "foundation/text/Translation.h"
#include "platform/ado/TADOConnection.h"
#include "shell/AllImages.h"
#include "shell/FormControl.h"
#include "shell/SlotGuard.h"
#include "shell/plugins/TPlugForm.h"
#include "shell/services/IDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Every caption and hint goes through the translation table; the source text is read as UTF-8.
QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

// A tool tip is set only when a hint is given; callers pass nullptr for buttons that need none.
QPushButton *button(const char *caption, const char *hint, QWidget *parent)
{
    auto *b = new QPushButton(translated(caption), parent);
    if (hint)
        b->setToolTip(translated(hint));
    return b;
}

// The sub-key under the connection's own key that holds the description and the three time stamps.
QString fieldsKey(const QString &name)
{
    return ConnectionKey(name) + QStringLiteral("\\db");
}

// Which kind of login box the pop-up menu was opened on: 1 counts as the password box.
const char *const tagProperty = "tag";

// Stands in for the password in the shown connection string; connectionStringText compares the
// trimmed value against it.
const QString PasswordMask = QStringLiteral("***");

// Where the value of the password attribute of a connection string starts, and its length with any quotes;
// start -1 when there is none.
std::pair<qsizetype, qsizetype> passwordValue(const QString &text)
{
    // The key must open the text or follow a semicolon, so a name such as "OldPassword=" is not
    // taken; only the first matching attribute is found.
    static const QRegularExpression key(QStringLiteral("(^|;)\\s*(Password|PWD)\\s*="),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = key.match(text);
    if (!match.hasMatch())
        return {-1, 0};
    qsizetype start = match.capturedEnd();
    while (start < text.size() && text[start] == u' ')
        ++start;
    qsizetype end = start;
    // A value that opens with a quote or a brace is scanned to its closing character, and a
    // doubled closer counts as an escaped one. Example: for Password="a""b";x the scan starts at
    // index 9 on the quote and stops after the last quote at 15, so the length is 6.
    if (end < text.size() && (text[end] == u'"' || text[end] == u'\'' || text[end] == u'{')) {
        const QChar close = text[end] == u'{' ? QChar(u'}') : text[end];
        for (++end; end < text.size(); ++end) {
            if (text[end] == close) {
                if (end + 1 < text.size() && text[end + 1] == close) {
                    ++end;
                    continue;
                }
                ++end;
                break;
            }
        }
    }
    // The rest runs to the next semicolon or to the end, so trailing spaces are part of the
    // length: "PWD=abc ;" gives the 4 characters "abc ".
    while (end < text.size() && text[end] != u';')
        ++end;
    return {start, end - start};
}

} // namespace

// Builds the page tree, the three stacked pages, the schema row and the buttons, then wires them
// together; the provider list is filled only after all widgets exist.
TConnectData::TConnectData(QWidget *parent)
    : QDialog(parent)
    , m_connection(new TADOConnection(this))
{
    setObjectName(QStringLiteral("ConnectData"));
    setWindowTitle(translated("Connection"));
    resize(860, 560);

    ControlTree = new QTreeWidget(this);
    ControlTree->setObjectName(QStringLiteral("ControlTree"));
    ControlTree->setHeaderHidden(true);
    ControlTree->setMinimumWidth(130);
    ControlTree->setMaximumWidth(160);
    // The children are created in the same order as the pages in the stack, so a child's index
    // under the root is its page index.
    auto *root = new QTreeWidgetItem(ControlTree, {translated("Properties")});
    for (const char *page : {"General", "Details", "Tools"})
        new QTreeWidgetItem(root, {translated(page)});

    PsyGradient = new TGradient(this);
    PsyGradient->setObjectName(QStringLiteral("PsyGradient"));
    PsyGradient->setMinimumHeight(28);

    SchemaSelector = new QComboBox(this);
    SchemaSelector->setObjectName(QStringLiteral("SchemaSelector"));
    QPushButton *configureSchema = button("...", "Configure schema", this);
    configureSchema->setObjectName(QStringLiteral("ConfigureSchema"));

    Pages = new QStackedWidget(this);
    Pages->addWidget(createGeneralPage());
    Pages->addWidget(createDetailsPage());
    Pages->addWidget(createToolsPage());

    QPushButton *save = button("Save", "Saves the connection", this);
    save->setObjectName(QStringLiteral("SaveButton"));
    QPushButton *close = button("Close", "Closes the dialog", this);
    close->setObjectName(QStringLiteral("CloseButton"));
    QPushButton *connectButton = button("Connect", "Connects to the database", this);
    connectButton->setObjectName(QStringLiteral("ConnectButton"));
    QPushButton *test = button("Test", "Test the connection", this);
    test->setObjectName(QStringLiteral("TestButton"));
    // None of these buttons becomes the dialog's default, so Enter in a field does not press Save,
    // Connect or Test.
    for (QPushButton *b : {save, close, connectButton, test})
        b->setAutoDefault(false);

    auto *schemaRow = new QHBoxLayout;
    schemaRow->addWidget(new QLabel(translated("Schema :"), this));
    schemaRow->addWidget(SchemaSelector, 1);
    schemaRow->addWidget(configureSchema);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(test);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(connectButton);
    buttons->addWidget(close);
    auto *right = new QVBoxLayout;
    right->addWidget(PsyGradient);
    right->addWidget(Pages, 1);
    right->addLayout(schemaRow);
    auto *body = new QHBoxLayout;
    body->addWidget(ControlTree);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(ControlTree, &QTreeWidget::currentItemChanged, this, guarded([this](QTreeWidgetItem *item) {
                // The root has no parent and is skipped, and a cleared selection passes null.
                if (!item || !item->parent())
                    return;
                Pages->setCurrentIndex(item->parent()->indexOfChild(item));
                PsyGradient->setCaption(item->text(0));
            }));
    connect(configureSchema, &QPushButton::clicked, this, guarded([this] {
                // The list is reloaded after the schema tool returns; the shown schema is kept
                // when it still exists.
                connectDialogServices().openSchema(SchemaSelector->currentText());
                ReloadSchemaList();
            }));
    connect(save, &QPushButton::clicked, this, guarded(this, &TConnectData::SaveExecute));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(connectButton, &QPushButton::clicked, this, guarded(this, &TConnectData::ConnectExecute));
    connect(test, &QPushButton::clicked, this, guarded(this, &TConnectData::TestExecute));

    FillProviders();
    ControlTree->expandAll();
    // Selecting the first child runs the slot above, which shows the General page and sets its
    // caption.
    ControlTree->setCurrentItem(root->child(0));
}

TConnectData::~TConnectData() = default;

TConnectData &TConnectData::instance()
{
    // The QPointer turns null once the dialog is deleted, and the next call builds a new one,
    // parented to the window that is active at that moment.
    static QPointer<TConnectData> dialog;
    if (!dialog)
        dialog = new TConnectData(QApplication::activeWindow());
    return *dialog;
}

QWidget *TConnectData::createGeneralPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("General"));

    ORAPROVIDER = new QComboBox(page);
    ORAPROVIDER->setObjectName(QStringLiteral("ORAPROVIDER"));
    // Provider texts are long ("PostgreSQL ODBC driver (Unicode version) (PostgreSQL Unicode)"): the box keeps
    // room for them beside its buttons.
    ORAPROVIDER->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ORAPROVIDER->setMinimumContentsLength(40);
    ORAPROVIDER->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QPushButton *filter = button("Filter", nullptr, page);
    filter->setObjectName(QStringLiteral("FilterButton"));
    ShowCSButton = button("Hide/Show connection string", nullptr, page);
    ShowCSButton->setObjectName(QStringLiteral("ShowCSButton"));

    OraDB = new QComboBox(page);
    OraDB->setObjectName(QStringLiteral("OraDB"));
    OraDB->setEditable(true);
    // Enter does not add typed server names to the list; only the Add command of the server menu
    // does.
    OraDB->setInsertPolicy(QComboBox::NoInsert);
    OraDB->addItem(QStringLiteral("XE"));
    QPushButton *selectFile = button("Select file", nullptr, page);
    selectFile->setObjectName(QStringLiteral("SelectFileButton"));

    auto *authBox = new QGroupBox(translated(" Authentication "), page);
    authBox->setObjectName(QStringLiteral("AuthBox"));
    Auth = new QButtonGroup(authBox);
    auto *authLayout = new QVBoxLayout(authBox);
    // Ids 0 to 2 follow the caption order. Id 0, login and password, is the only one that enables
    // the user and password boxes, and checkedId() goes into FormatConnectionString.
    int index = 0;
    for (const char *caption : {"Login and password", "System authentication ", "Without authentication "}) {
        auto *radio = new QRadioButton(translated(caption), authBox);
        Auth->addButton(radio, index++);
        authLayout->addWidget(radio);
    }
    Auth->button(0)->setChecked(true);

    OraUser = new QLineEdit(page);
    OraUser->setObjectName(QStringLiteral("OraUser"));
    // Tags: the user box is 0, while the password and database-name boxes are 1, so
    // LoginMenuCommand treats the database-name box like the password box.
    OraUser->setProperty(tagProperty, 0);
    OraPwd = new QLineEdit(page);
    OraPwd->setObjectName(QStringLiteral("OraPwd"));
    OraPwd->setEchoMode(QLineEdit::Password);
    OraPwd->setProperty(tagProperty, 1);
    InitCatalog = new QLineEdit(page);
    InitCatalog->setObjectName(QStringLiteral("InitCatalog"));
    InitCatalog->setToolTip(translated("Sometimes its not needed"));
    InitCatalog->setProperty(tagProperty, 1);
    UserLabel = new QLabel(translated("User name :"), page);
    PasswordLabel = new QLabel(translated("Password :"), page);

    CustomString = new QCheckBox(translated("Use custom connection string"), page);
    CustomString->setObjectName(QStringLiteral("CustomString"));
    ProviderCS = new QPlainTextEdit(page);
    ProviderCS->setObjectName(QStringLiteral("ProviderCS"));
    // Key presses in the string box go to eventFilter, which switches the dialog to a custom
    // string.
    ProviderCS->installEventFilter(this);
    QPushButton *refresh = button("Refresh", nullptr, page);
    refresh->setObjectName(QStringLiteral("RefreshButton"));

    auto *providerRow = new QHBoxLayout;
    providerRow->addWidget(ORAPROVIDER, 1);
    providerRow->addWidget(filter);
    providerRow->addWidget(ShowCSButton);
    auto *serverRow = new QHBoxLayout;
    serverRow->addWidget(OraDB, 1);
    serverRow->addWidget(selectFile);
    auto *form = new QFormLayout;
    form->addRow(translated("Database provider :"), providerRow);
    form->addRow(translated("Server name (File name for some databases) :"), serverRow);
    form->addRow(authBox);
    form->addRow(UserLabel, OraUser);
    form->addRow(PasswordLabel, OraPwd);
    form->addRow(translated("Database name :"), InitCatalog);
    auto *customRow = new QHBoxLayout;
    customRow->addWidget(CustomString, 1);
    customRow->addWidget(refresh);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(customRow);
    layout->addWidget(ProviderCS, 1);
    for (QPushButton *b : {filter, ShowCSButton, selectFile, refresh})
        b->setAutoDefault(false);

    ServerMenu = new QMenu(this);
    ServerMenu->setObjectName(QStringLiteral("ServerMenu"));
    // "-" gives a separator. Each action keeps its untranslated text as data, and
    // ServerMenuCommand compares that text, so translation does not change which command runs.
    for (const char *command : {"&Copy", "&Paste", "-", "Add", "Delete", "-", "Oracle Data source"}) {
        if (QByteArray(command) == "-") {
            ServerMenu->addSeparator();
            continue;
        }
        QAction *action = ServerMenu->addAction(translated(command));
        action->setData(QString::fromUtf8(command));
        if (QByteArray(command) == "&Copy")
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
        else if (QByteArray(command) == "&Paste")
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
        connect(action, &QAction::triggered, this,
                guarded([this, action] { ServerMenuCommand(action->data().toString()); }));
    }
    // The server menu replaces the standard context menu of the combo's line edit.
    OraDB->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(OraDB->lineEdit(), &QWidget::customContextMenuRequested, this,
            guarded([this](const QPoint &at) { ServerMenu->popup(OraDB->lineEdit()->mapToGlobal(at)); }));

    LoginMenu = new QMenu(this);
    LoginMenu->setObjectName(QStringLiteral("LoginMenu"));
    for (const char *command : {"Empty password", "-", "&Upper case", "&Lower case", "-", "U&ndo"}) {
        if (QByteArray(command) == "-") {
            LoginMenu->addSeparator();
            continue;
        }
        QAction *action = LoginMenu->addAction(translated(command));
        action->setData(QString::fromUtf8(command));
        connect(action, &QAction::triggered, this,
                guarded([this, action] { LoginMenuCommand(action->data().toString(), m_loginMenuBox); }));
    }
    for (QLineEdit *box : {OraUser, OraPwd, InitCatalog}) {
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this, guarded([this, box](const QPoint &at) {
                    m_loginMenuBox = box;
                    LoginMenu->popup(box->mapToGlobal(at));
                }));
    }

    // activated fires only on a choice made by the user, not on setCurrentIndex from code, so
    // SetProvider does not rebuild or reset anything.
    connect(ORAPROVIDER, &QComboBox::activated, this, guarded([this](int) { ProviderChosen(); }));
    // Any change to the server text, typed or set by code, unchecks the custom box and rebuilds
    // the string. This is why LoadConnection sets the custom box only after the server text.
    connect(OraDB, &QComboBox::editTextChanged, this, guarded([this](const QString &) {
                CustomString->setChecked(false);
                BuildConnectionString();
            }));
    connect(Auth, &QButtonGroup::idClicked, this, guarded([this](int) { AuthChosen(); }));
    connect(CustomString, &QCheckBox::clicked, this, guarded([this](bool) { CustomStringClicked(); }));
    connect(ShowCSButton, &QPushButton::clicked, this,
            guarded([this] { ProviderCS->setVisible(!ProviderCS->isVisible()); }));
    connect(filter, &QPushButton::clicked, this, guarded(this, &TConnectData::FilterExecute));
    connect(selectFile, &QPushButton::clicked, this, guarded(this, &TConnectData::SelectFileExecute));
    connect(refresh, &QPushButton::clicked, this, guarded(this, &TConnectData::ReloadSchemaList));
    return page;
}

QWidget *TConnectData::createDetailsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("Details"));
    auto *form = new QFormLayout;
    // Each stamp gets a copy button that reads the label's text at click time. The pointer is
    // copied into stamp, so the handler does not keep the reference parameter.
    const auto stampRow = [this, page, form](const char *caption, const char *name, QLabel *&label) {
        label = new QLabel(page);
        label->setObjectName(QString::fromUtf8(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QPushButton *copy = button("Copy to clipboard", nullptr, page);
        copy->setObjectName(QStringLiteral("Copy_") + QString::fromUtf8(name));
        copy->setAutoDefault(false);
        QLabel *stamp = label;
        connect(copy, &QPushButton::clicked, this,
                guarded([stamp] { QApplication::clipboard()->setText(stamp->text()); }));
        auto *row = new QHBoxLayout;
        row->addWidget(label, 1);
        row->addWidget(copy);
        form->addRow(translated(caption), row);
    };
    stampRow("Date (re)created :", "created", created);
    stampRow("Date modifed :", "modifed", modifed);
    stampRow("Date accessed :", "accessed", accessed);
    Desc = new QPlainTextEdit(page);
    Desc->setObjectName(QStringLiteral("Desc"));
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(new QLabel(translated("Description :"), page));
    layout->addWidget(Desc, 1);
    return page;
}

QWidget *TConnectData::createToolsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("Tools"));
    auto *tools = new QGroupBox(translated(" System tools "), page);
    auto *toolsLayout = new QHBoxLayout(tools);
    // The first text is the main-window command passed to runToolCommand; the second is the button
    // caption.
    const std::pair<const char *, const char *> commands[] = {{"Services", "Services"},
                                                              {"CmdPrompt", "Command prompt"},
                                                              {"LOADODBC", "ODBC configurator"},
                                                              {"Registry", "Registry"}};
    for (const auto &[name, caption] : commands) {
        QPushButton *b = button(caption, nullptr, tools);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        const QString commandName = QString::fromUtf8(name);
        connect(b, &QPushButton::clicked, this,
                guarded([commandName] { connectDialogServices().runToolCommand(commandName); }));
        toolsLayout->addWidget(b);
    }
    auto *modules = new QGroupBox(translated(" Modules "), page);
    auto *modulesLayout = new QVBoxLayout(modules);
    PlugForm = new TPlugForm(modules);
    modulesLayout->addWidget(PlugForm);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(tools);
    layout->addWidget(modules, 1);
    return page;
}

void TConnectData::SetConnectionName(const QString &Name)
{
    ConnectName = Name;
}

// Empties every field for a new connection of that name. Clearing the server text runs
// BuildConnectionString through editTextChanged, so CS is cleared again afterwards.
void TConnectData::NewConnection(const QString &name)
{
    SetConnectionName(name);
    for (QLineEdit *box : {OraUser, OraPwd, InitCatalog})
        box->clear();
    OraDB->setEditText(QString());
    ORAPROVIDER->setCurrentIndex(-1);
    Auth->button(0)->setChecked(true);
    CustomString->setChecked(false);
    showConnectionString(QString());
    CS.clear();
    ProviderCS->setVisible(false);
    ShowCSButton->setVisible(true);
    Desc->clear();
    for (QLabel *stamp : {created, modifed, accessed})
        stamp->clear();
    ReloadSchemaList();
    // Unlike ReloadSchemaList alone, which falls back to the first entry, a new connection starts
    // with no schema selected.
    SchemaSelector->setCurrentIndex(-1);
    updateLoginBoxes();
}

// Example: "Provider=X;Password=secret;Data Source=Y" is shown as "Provider=X;Password=***;Data
// Source=Y", and "secret" is kept in m_hiddenPassword. An empty value is shown unchanged, and text
// without a password attribute clears the kept password.
void TConnectData::showConnectionString(const QString &text)
{
    const auto [start, length] = passwordValue(text);
    m_hiddenPassword = start < 0 ? QString() : text.mid(start, length);
    ProviderCS->setPlainText(start < 0 || length == 0 ? text : QString(text).replace(start, length, PasswordMask));
}

// Returns the string box's text with the kept password put back in place of the mask; this text,
// not the shown one, is what gets saved and tested.
QString TConnectData::connectionStringText() const
{
    const QString text = ProviderCS->toPlainText();
    const auto [start, length] = passwordValue(text);
    // Only the mask stands for the password kept aside; a password typed into the line is taken as typed.
    if (start < 0 || text.mid(start, length).trimmed() != PasswordMask)
        return text;
    return QString(text).replace(start, length, m_hiddenPassword);
}

void TConnectData::LoadConnection(const QString &name)
{
    // The current time is the fallback for stamps that were never written, so they are shown but
    // not stored here.
    const QString now = ConnectionTimeStamp(QDateTime::currentDateTime());
    SetConnectionName(name);
    TConnectInfo info;
    ReadConnection(ConnectionKey(name), info);

    OraUser->setText(info.Username);
    OraPwd->setText(info.Password);
    OraDB->setEditText(info.DB);
    InitCatalog->setText(info.Initcatalog);
    SetProvider(info.Provider);

    // An id outside 0 to 2 gives no button, and the previously checked radio stays checked.
    if (QAbstractButton *radio = Auth->button(info.Wa))
        radio->setChecked(true);
    showConnectionString(info.Udl);
    Desc->setPlainText(
        RegReadString(QStringLiteral("description"), name + QStringLiteral(" connection"), fieldsKey(name)));
    accessed->setText(RegReadString(QStringLiteral("accessed"), now, fieldsKey(name)));
    modifed->setText(RegReadString(QStringLiteral("modifed"), now, fieldsKey(name)));
    created->setText(RegReadString(QStringLiteral("created"), now, fieldsKey(name)));

    // Set after the server text, because changing that text unchecks the box.
    CustomString->setChecked(info.Bcustom);
    ProviderCS->setVisible(info.Bcustom);
    ShowCSButton->setVisible(!info.Bcustom);
    ReloadSchemaList();
    // A stored schema that is missing from the list gives -1, which leaves no schema selected.
    SchemaSelector->setCurrentIndex(SchemaSelector->findText(info.Schema));
    updateLoginBoxes();
}

// Tries an exact, case-sensitive match first, then the first item that contains the text. When
// nothing matches, or the name is empty and has no exact match, the current item stays as it is.
void TConnectData::SetProvider(const QString &Prv)
{
    int index = ORAPROVIDER->findText(Prv, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0 && !Prv.isEmpty())
        index = ORAPROVIDER->findText(Prv, Qt::MatchContains | Qt::MatchCaseSensitive);
    if (index >= 0)
        ORAPROVIDER->setCurrentIndex(index);
}

// With a custom string, CS becomes the box text with the password restored, and the box itself is
// not touched. Otherwise CS is left unchanged when no provider is selected, and it becomes empty
// when the provider id or the server is empty; in that case the shown string is not updated.
void TConnectData::BuildConnectionString()
{
    QString s;
    if (CustomString->isChecked()) {
        s = connectionStringText();
    } else {
        if (ORAPROVIDER->currentIndex() < 0)
            return;
        const QString progId = ExtractProviderId(ORAPROVIDER->currentText());
        if (!progId.isEmpty() && !OraDB->currentText().isEmpty()) {
            s = FormatConnectionString(OraUser->text(), OraPwd->text(), OraDB->currentText(), progId, Auth->checkedId(),
                                       InitCatalog->text());
            showConnectionString(s);
        }
    }
    CS = s;
}

void TConnectData::FillProviders()
{
    // The combo is refilled through the current filter text, and each entry gets icon 0.
    FillProviderCombo(ORAPROVIDER, ProviderFilter);
    for (int i = 0; i < ORAPROVIDER->count(); ++i)
        ORAPROVIDER->setItemIcon(i, AllImages::icon(0));
}

void TConnectData::ReloadSchemaList()
{
    const QString shown = SchemaSelector->currentText();
    TWzdCon::FillSchemaList(SchemaSelector);
    const int index = SchemaSelector->findText(shown);
    // The previous choice is kept if it is still listed; otherwise the first entry is chosen, or
    // none when the list is empty.
    SchemaSelector->setCurrentIndex(index >= 0 ? index : (SchemaSelector->count() > 0 ? 0 : -1));
}

void TConnectData::SaveExecute()
{
    BuildConnectionString();
    // The string is rebuilt first, so the saved string matches the fields. It is saved with the
    // real password, and the provider is saved as empty when none is selected.
    SaveConnection(ConnectName, OraDB->currentText(), OraUser->text(), OraPwd->text(),
                   ORAPROVIDER->currentIndex() >= 0 ? ORAPROVIDER->currentText() : QString(), Auth->checkedId(),
                   SchemaSelector->currentText(), InitCatalog->text(), CustomString->isChecked(),
                   connectionStringText(), Desc->toPlainText());
    // Reads the modification stamp back from the store, keeping the shown text when none is
    // stored.
    modifed->setText(RegReadString(QStringLiteral("modifed"), modifed->text(), fieldsKey(ConnectName)));
}

void TConnectData::TestExecute()
{
    BuildConnectionString();
    // Any earlier test session is closed first. Only a successful open shows a message and closes
    // again; on failure nothing more happens here.
    m_connection->close();
    m_connection->setConnectionString(CS);
    m_connection->open();
    if (m_connection->connected()) {
        m_connection->close();
        dialogs().message(QApplication::applicationName(), translated("Success!"), this);
    }
}

void TConnectData::ConnectExecute()
{
    // A custom string needs no provider, so it skips the check.
    if (!CustomString->isChecked() && ORAPROVIDER->currentIndex() < 0) {
        FormControl::ShowErrorMsg(translated("Provider is not selected!"));
        return;
    }
    SaveExecute();
    const QString name = ConnectName;
    connectDialogServices().openConnection(name);
    // The connection is opened before the dialog closes. Closing runs done(), which stamps the
    // access time of the connection that was just saved.
    close();
}

void TConnectData::FilterExecute()
{
    // A cancelled question sets the filter to empty text instead of keeping the old filter; the
    // list is refilled either way.
    ProviderFilter = dialogs()
                         .askText(translated("Set provider filter"), translated("Enter filter string. Example: Access"),
                                  ProviderFilter, this)
                         .value_or(QString());
    FillProviders();
}

void TConnectData::SelectFileExecute()
{
    FileDialogSetup setup;
    setup.parent = this;
    setup.filter = translated("All files (*)") + QStringLiteral(";;") + translated("Access db (*.mdb *.accdb)");
    const QString file = dialogs().openFileName(setup);
    // The server text is replaced only by a file that exists; a cancelled dialog gives empty text
    // and changes nothing.
    if (!file.isEmpty() && QFileInfo::exists(file))
        OraDB->setEditText(file);
}

void TConnectData::ProviderChosen()
{
    // Picking a provider from the list drops any custom string.
    CustomString->setChecked(false);
    BuildConnectionString();
    // A schema is replaced only when one is already selected; with none selected, the choice stays
    // empty.
    if (SchemaSelector->currentIndex() >= 0)
        pickSchemaForProvider();
    // The data-source names are the server names of the ODBC data-source provider.
    if (ExtractProviderId(ORAPROVIDER->currentText()) == OdbcDataSourceProvider)
        FillDsnCombo(OraDB, QString());
}

void TConnectData::pickSchemaForProvider()
{
    // Example: "PostgreSQL ODBC driver (Unicode version)" matches both ODBC and POSTGRESQL, and
    // the later rule wins, giving POSTGRESQL.scm. MatchFixedString ignores case, and a file that
    // is not listed gives -1.
    const QString schema = SchemaForProvider(ORAPROVIDER->currentText());
    SchemaSelector->setCurrentIndex(schema.isEmpty() ? -1 : SchemaSelector->findText(schema, Qt::MatchFixedString));
}

void TConnectData::AuthChosen()
{
    // The login boxes are updated first. ProviderChosen then rebuilds the string with the new id,
    // which also unchecks the custom box and can change the schema.
    updateLoginBoxes();
    ProviderChosen();
}

void TConnectData::updateLoginBoxes()
{
    const bool login = Auth->checkedId() == 0;
    for (QWidget *w : std::initializer_list<QWidget *>{OraUser, OraPwd, UserLabel, PasswordLabel})
        w->setEnabled(login);
}

void TConnectData::CustomStringClicked()
{
    // Unchecking does not hide the string box; it only brings the show/hide button back.
    if (CustomString->isChecked())
        ProviderCS->setVisible(true);
    ShowCSButton->setVisible(!CustomString->isChecked());
    BuildConnectionString();
}

void TConnectData::LoginMenuCommand(const QString &command, QLineEdit *box)
{
    // A box tagged 1, the password or database-name box, makes OraPwd the target; the user box, or
    // no box, makes OraUser the target. "Empty password" always clears OraPwd, whichever box
    // opened the menu.
    QLineEdit *target = box && box->property(tagProperty).toInt() == 1 ? OraPwd : OraUser;
    if (command == QLatin1String("Empty password"))
        OraPwd->clear();
    else if (command == QLatin1String("&Upper case"))
        target->setText(target->text().toUpper());
    else if (command == QLatin1String("&Lower case"))
        target->setText(target->text().toLower());
    else if (command == QLatin1String("U&ndo"))
        target->undo();
}

void TConnectData::ServerMenuCommand(const QString &command)
{
    QLineEdit *edit = OraDB->lineEdit();
    if (command == QLatin1String("&Copy")) {
        QApplication::clipboard()->setText(edit->selectedText());
        return;
    }
    if (command == QLatin1String("&Paste")) {
        edit->insert(QApplication::clipboard()->text());
        return;
    }
    if (command == QLatin1String("Oracle Data source")) {
        QStringList items;
        for (int i = 0; i < OraDB->count(); ++i)
            items << OraDB->itemText(i);
        // The listed names go to parsemix, and the combo is refilled from the list it leaves. The
        // typed text is saved before clear() and set back afterwards.
        TORATNSPARSER().parsemix(items);
        const QString text = OraDB->currentText();
        OraDB->clear();
        OraDB->addItems(items);
        OraDB->setEditText(text);
        return;
    }
    const QString text = OraDB->currentText();
    if (command == QLatin1String("Add")) {
        // Add skips a name that is already listed with exactly the same spelling and case.
        if (OraDB->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            OraDB->addItem(text);
    } else if (command == QLatin1String("Delete")) {
        const int index = OraDB->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            OraDB->removeItem(index);
        // Delete always empties the server text, even when no listed item matched.
        OraDB->setEditText(QString());
    } else {
        return;
    }
    // Empty entries, such as one added from an empty text, are removed after Add or Delete.
    for (int i = OraDB->count() - 1; i >= 0; --i) {
        if (OraDB->itemText(i).isEmpty())
            OraDB->removeItem(i);
    }
}

// The single instance serves different connections, so the title, the login boxes and the schema
// list are refreshed on each show.
void TConnectData::showEvent(QShowEvent *event)
{
    setWindowTitle(translated("Connection") + QLatin1Char(' ') + ConnectName);
    updateLoginBoxes();
    ReloadSchemaList();
    QDialog::showEvent(event);
}

void TConnectData::done(int result)
{
    SlotGuard::run([this] {
        // A connection never saved is not stored by closing the dialog.
        if (ConnectName.isEmpty() || FindConnection(ConnectName).isEmpty())
            return;
        // The access time is written on every close of a stored connection; the creation time is
        // written only if none is stored yet.
        const QString now = ConnectionTimeStamp(QDateTime::currentDateTime());
        const QString key = fieldsKey(ConnectName);
        RegWriteString(QStringLiteral("accessed"), now, key);
        if (RegReadString(QStringLiteral("created"), QString(), key).isEmpty())
            RegWriteString(QStringLiteral("created"), now, key);
    });
    // Close, Escape and close() from ConnectExecute all end in done(), so each way out of the
    // dialog passes through the stamping above.
    QDialog::done(result);
}

bool TConnectData::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ProviderCS && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Printable keys, Backspace and Delete mark the string as custom; arrows and lone modifier
        // keys do not. The event is not consumed here, and the base class decides what happens to
        // it.
        if (!key->text().isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
            CustomString->setChecked(true);
    }
    return QDialog::eventFilter(watched, event);
}
