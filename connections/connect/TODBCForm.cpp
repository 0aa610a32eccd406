/*
 * Builds a small dialog that stores a connection to an ODBC data source under a typed name. Each
 * time the dialog is shown, showEvent runs Start, which refills the schema and data-source lists.
 * Create then saves the name, the chosen source and the schema with the data-source provider and
 * login-less authentication, refreshes the connection list and accepts. Start clears the created
 * flag and only a successful save sets it, so callers read it after the dialog closes.
 */
#include "connections/connect/TODBCForm.h"

#include "connections/ConnectionStore.h"
#include "connections/ProviderList.h"
#include "connections/connect/TWzdCon.h"
#include "connections/discovery/DataSourceFillers.h"
#include "connections/services/IConnectDialogServices.h"
#include "foundation/text/Translation.h"
#include "shell/SlotGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

// Login-less: the data source carries whatever login it needs.
constexpr qint32 WithoutAuthentication = 2;

} // namespace

TODBCForm::TODBCForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ODBCForm"));
    setWindowTitle(translated("Connect to ODBC"));

    auto *group = new QGroupBox(translated(" Properties "), this);
    ConnectName = new QLineEdit(QStringLiteral("New connection"), group);
    ConnectName->setObjectName(QStringLiteral("ConnectName"));
    ODBCSource = new QComboBox(group);
    ODBCSource->setObjectName(QStringLiteral("ODBCSource"));
    SchemaSelector = new QComboBox(group);
    SchemaSelector->setObjectName(QStringLiteral("SchemaSelector"));
    auto *form = new QFormLayout(group);
    form->addRow(translated("Connection name : "), ConnectName);
    form->addRow(translated("ODBC Source : "), ODBCSource);
    form->addRow(translated("Schema : "), SchemaSelector);

    auto *configurator = new QPushButton(translated("ODBC configurator"), this);
    configurator->setObjectName(QStringLiteral("LOADODBC"));
    auto *create = new QPushButton(translated("Create"), this);
    create->setObjectName(QStringLiteral("CreateButton"));
    auto *cancel = new QPushButton(translated("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // With auto-default off, no button becomes the default when it takes focus, so Enter in a box
    // presses none of them.
    for (QPushButton *b : {configurator, create, cancel})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(configurator);
    buttons->addStretch();
    buttons->addWidget(create);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(configurator, &QPushButton::clicked, this,
            guarded([] { connectDialogServices().runToolCommand(QStringLiteral("LOADODBC")); }));
    connect(create, &QPushButton::clicked, this, guarded(this, &TODBCForm::CreateExecute));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TODBCForm &TODBCForm::instance()
{
    // QPointer clears itself when the dialog is deleted, so a later call builds a new one,
    // parented to whatever window is active then.
    static QPointer<TODBCForm> dialog;
    if (!dialog)
        dialog = new TODBCForm(QApplication::activeWindow());
    return *dialog;
}

void TODBCForm::Start()
{
    m_created = false;
    TWzdCon::FillSchemaList(SchemaSelector);
    const int index = SchemaSelector->findText(QStringLiteral("ODBC.scm"));
    // Prefers ODBC.scm; without it the first schema is taken, and -1 (no selection) when the list
    // is empty.
    SchemaSelector->setCurrentIndex(index >= 0 ? index : (SchemaSelector->count() > 0 ? 0 : -1));
    // Both fillers write into the same combo, user sources before system ones.
    FillUserDsnCombo(ODBCSource, QString(), true);
    FillSystemDsnCombo(ODBCSource, QString(), false);
    ODBCSource->setCurrentIndex(ODBCSource->count() > 0 ? 0 : -1);
}

void TODBCForm::showEvent(QShowEvent *event)
{
    // Start runs before the base show, so the lists are refilled on every show, not only the
    // first.
    Start();
    QDialog::showEvent(event);
}

void TODBCForm::CreateExecute()
{
    const QString name = ConnectName->text();
    IConnectDialogServices &services = connectDialogServices();
    // A name already in use ends the call silently: nothing is saved, created stays false and the
    // dialog stays open.
    if (services.connectionExists(name))
        return;
    // Login and password are empty and the authentication is login-less, since the data source
    // carries its own login.
    SaveConnection(name, ODBCSource->currentText(), QString(), QString(), OdbcDataSourceProvider, WithoutAuthentication,
                   SchemaSelector->currentText(), QString(), false, QString(), QString());
    services.refreshConnections();
    // Set before accept so the caller sees true once the dialog closes.
    m_created = true;
    accept();
}
