/*
 * Builds the "Connect to mobile device" dialog and routes its buttons and check boxes to the
 * MobileGateway member, which exports data and runs the server. Every export hands the gateway the
 * connection combo, the file type chosen in TypeBox and the state of the notification box. After
 * each server switch, showStatus reads the gateway back into the Web server box, the status label
 * and the address panel. Showing the window refills the connection list, and the Shift path of
 * ConnectToMobileDeviceExecute calls FormShow itself because no show event happens there.
 */
#include "transfer/mobile/TMobileForm.h"

#include "connections/ConnectionFillers.h"
#include "foundation/settings/DataDir.h"
#include "foundation/system/ShellHelper.h"
#include "foundation/text/Translation.h"
#include "shell/FormFactory.h"
#include "shell/SingleWindow.h"
#include "shell/SlotGuard.h"
#include "shell/commands/MainCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString translated(const QString &text)
{
    return Translation::TranslateText(text);
}

// With auto-default off, a focused button does not become the dialog's default, so pressing Enter
// in the table or query field does not start an export or close the window.
QPushButton *commandButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TMobileForm::TMobileForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MobileForm"));
    setWindowTitle(QStringLiteral("Connect to mobile device"));

    firstBase = new QComboBox(this);
    firstBase->setObjectName(QStringLiteral("firstBase"));
    Tblname = new QLineEdit(this);
    Tblname->setObjectName(QStringLiteral("Tblname"));
    Tblname->setPlaceholderText(QStringLiteral("Enter table name"));
    QryString = new QLineEdit(this);
    QryString->setObjectName(QStringLiteral("QryString"));
    QryString->setPlaceholderText(QStringLiteral("Enter simple query"));
    TypeBox = new QComboBox(this);
    TypeBox->setObjectName(QStringLiteral("TypeBox"));
    TypeBox->addItems({QStringLiteral("JSON"), QStringLiteral("CSV")});
    // The order of these items matters: fileType treats index 1 as CSV and every other index as
    // JSON.
    TypeBox->setCurrentIndex(0);
    WebServer = new QCheckBox(QStringLiteral("Web server"), this);
    WebServer->setObjectName(QStringLiteral("WebServer"));
    ShowmessageLabel = new QCheckBox(QStringLiteral("Show notifications"), this);
    ShowmessageLabel->setObjectName(QStringLiteral("ShowmessageLabel"));
    myPanel = new QLabel(QStringLiteral("Status : Deactive"), this);
    myPanel->setObjectName(QStringLiteral("myPanel"));
    myPanel->setFrameShape(QFrame::StyledPanel);
    addressPanel = new QLabel(this);
    addressPanel->setObjectName(QStringLiteral("addressPanel"));
    addressPanel->setWordWrap(true);
    addressPanel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stays hidden until showStatus has some text to put in it.
    addressPanel->hide();

    ShowDirectory = commandButton(QStringLiteral("ShowDirectory"), QStringLiteral("Show directory"), this);
    ExportAllTables = commandButton(QStringLiteral("ExportAllTables"), QStringLiteral("Export all tables"), this);
    ExportTable = commandButton(QStringLiteral("ExportTable"), QStringLiteral("Export table"), this);
    ExportQuery = commandButton(QStringLiteral("ExportQuery"), QStringLiteral("Export query data"), this);
    Cleardirectory = commandButton(QStringLiteral("Cleardirectory"), QStringLiteral("Clear directory"), this);
    CloseButton = commandButton(QStringLiteral("CloseAction"), QStringLiteral("Close"), this);
    DownloadMobileApp =
        commandButton(QStringLiteral("DownloadMobileApp"), QStringLiteral("Download mobile version"), this);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Database"), firstBase);
    fields->addRow(QStringLiteral("Table"), Tblname);
    fields->addRow(QStringLiteral("Query"), QryString);
    fields->addRow(QStringLiteral("Type"), TypeBox);
    auto *checks = new QHBoxLayout;
    checks->addWidget(WebServer);
    checks->addWidget(ShowmessageLabel);
    checks->addStretch();
    auto *buttons = new QGridLayout;
    buttons->addWidget(ExportAllTables, 0, 0);
    buttons->addWidget(ExportTable, 0, 1);
    buttons->addWidget(ExportQuery, 0, 2);
    buttons->addWidget(ShowDirectory, 1, 0);
    buttons->addWidget(Cleardirectory, 1, 1);
    buttons->addWidget(DownloadMobileApp, 1, 2);
    buttons->addWidget(CloseButton, 2, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(checks);
    layout->addLayout(buttons);
    layout->addWidget(myPanel);
    layout->addWidget(addressPanel);

    connect(WebServer, &QCheckBox::clicked, this, guarded(this, &TMobileForm::WebServerClick));
    // Toggling notifications also runs WebServerClick, which applies the current state of the Web
    // server box to the gateway again and refreshes the status.
    connect(ShowmessageLabel, &QCheckBox::clicked, this, guarded(this, &TMobileForm::WebServerClick));
    connect(ExportAllTables, &QPushButton::clicked, this, guarded(this, &TMobileForm::ExportAllTablesExecute));
    connect(ExportTable, &QPushButton::clicked, this, guarded(this, &TMobileForm::ExportTableExecute));
    connect(ExportQuery, &QPushButton::clicked, this, guarded(this, &TMobileForm::ExportQueryExecute));
    connect(Cleardirectory, &QPushButton::clicked, this, guarded(this, &TMobileForm::CleardirectoryActionExecute));
    connect(ShowDirectory, &QPushButton::clicked, this, guarded(this, &TMobileForm::ShowDirectoryExecute));
    connect(DownloadMobileApp, &QPushButton::clicked, this, guarded(this, &TMobileForm::DownloadMobileAppExecute));
    connect(CloseButton, &QPushButton::clicked, this, guarded(this, &TMobileForm::CloseActionExecute));
}

MobileGateway::FileType TMobileForm::fileType() const
{
    // Any other index gives JSON, including -1 when nothing is selected.
    return TypeBox->currentIndex() == 1 ? MobileGateway::FileType::Csv : MobileGateway::FileType::Json;
}

void TMobileForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The base handler runs first, and then the connection list is rebuilt on every showing with
    // the last used connection passed in.
    SlotGuard::run([this] { FormShow(); });
}

void TMobileForm::FormShow()
{
    FillConnectionCombo(firstBase, FormFactory::GetLastConnection());
}

void TMobileForm::showStatus(const QString &failure)
{
    // The box follows the gateway's real state rather than the user's click, so a start that fails
    // leaves the box unchecked again.
    WebServer->setChecked(m_gateway.serverActive());
    myPanel->setText(m_gateway.statusText());
    // When the server runs, the panel shows the connect text. When it is off with no failure, the
    // text is empty and the panel is hidden. When a start threw, the panel shows the error
    // message.
    const QString text = m_gateway.serverActive() ? connectText() : failure;
    addressPanel->setText(text);
    addressPanel->setVisible(!text.isEmpty());
}

QString TMobileForm::connectText() const
{
    // For two addresses and two interfaces the result is "Open on the device:\nA1\nA2\nListening
    // on: I1, I2".
    return translated(QStringLiteral("Open on the device:")) + u'\n' + m_gateway.deviceAddresses().join(u'\n') + u'\n' +
           translated(QStringLiteral("Listening on:")) + u' ' +
           m_gateway.listeningInterfaces().join(QStringLiteral(", "));
}

void TMobileForm::WebServerClick()
{
    // The wanted state is read before the switch. On failure the error is shown in the panel first
    // and then rethrown, so the caller still receives it.
    const bool wanted = WebServer->isChecked();
    try {
        m_gateway.setServerActive(wanted);
    } catch (const std::exception &error) {
        showStatus(QString::fromStdString(error.what()));
        throw;
    }
    showStatus();
}

void TMobileForm::ExportAllTablesExecute()
{
    // The combo widget itself goes to the gateway, not its text, so the current selection at click
    // time decides the source.
    m_gateway.ExportAllTables(firstBase, fileType(), ShowmessageLabel->isChecked());
}

void TMobileForm::ExportTableExecute()
{
    m_gateway.ExportTable(firstBase, Tblname->text(), fileType(), ShowmessageLabel->isChecked());
}

void TMobileForm::ExportQueryExecute()
{
    m_gateway.ExportQuery(firstBase, QryString->text(), fileType(), ShowmessageLabel->isChecked());
}

void TMobileForm::CleardirectoryActionExecute()
{
    // Empties the folder the gateway serves; the server state is left as it is.
    m_gateway.ClearDirectory();
}

void TMobileForm::ShowDirectoryExecute()
{
    // The folder comes from a static member of MobileGateway, so this works whether or not the
    // server is running.
    ShellHelper::ShellExplore(MobileGateway::servedFolder());
}

void TMobileForm::DownloadMobileAppExecute()
{
    ShellHelper::OpenWebAddress(DataDir::GetWebSite() + QStringLiteral("/bi.html"));
}

void TMobileForm::CloseActionExecute()
{
    close();
}

void TMobileForm::ConnectToMobileDeviceExecute(bool shiftHeld)
{
    // Without Shift the window runs modally here and the function returns only when it closes.
    TMobileForm *form = instance();
    if (!shiftHeld) {
        form->exec();
        return;
    }
    // The window is never shown on this path, so the connection list has to be filled here before
    // the export reads it.
    form->FormShow();
    MobileGateway &gateway = form->gateway();
    if (gateway.serverActive()) {
        gateway.setServerActive(false);
        form->showStatus();
        MobileGateway::showNotice(translated(QStringLiteral("Mobile gateway was deactivated")));
        return;
    }
    // Every table is exported before the server starts, so the served folder holds fresh files
    // when devices connect.
    form->ExportAllTablesExecute();
    gateway.setServerActive(true);
    form->showStatus();
    // Without the window this notice is the only place that tells a phone's user the address and the token.
    MobileGateway::showNotice(translated(QStringLiteral("Mobile phones can connect to TEVRANDI")) + u'\n' +
                              form->connectText());
}

TMobileForm *TMobileForm::instance()
{
    // The parent is whichever window is active at the moment of the call.
    return SingleWindow<TMobileForm>::instance([] { return new TMobileForm(QApplication::activeWindow()); });
}

void TMobileForm::resetInstance()
{
    SingleWindow<TMobileForm>::reset();
}

void TMobileForm::registerWindow()
{
    MainCommands::setHandler(QStringLiteral("ConnectToMobileDevice"), [](QAction *) {
        // Shift is read from the keyboard at the moment the action fires; the QAction argument is
        // not used.
        ConnectToMobileDeviceExecute(QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    });
}
