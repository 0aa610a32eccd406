/*
 * A dialog that finds tables by name on a chosen stored connection, plus a text search in the SQL
 * editor. Each press of Find opens the owned read-only connection with the chosen connection's
 * string, lists its tables, keeps those whose names contain the typed text, and closes the
 * connection again. The connection list is refilled on each show.
 */
#include "shell/windows/TFindObjForm.h"

#include "foundation/text/StrUtils.h"
#include "platform/ado/TADOConnection.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/IEditorDocument.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "shell/services/IConnectionServices.h"
#include "shell/services/IDialogs.h"
#include "shell/services/IStoredConnections.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFindObjForm::TFindObjForm(QWidget *parent)
    : QDialog(parent)
    , m_connection(std::make_unique<TADOConnection>())
{
    setObjectName(QStringLiteral("FindObjForm"));
    setWindowTitle(QStringLiteral("Search for object"));
    setModal(true);
    // Set read-only before any search opens it.
    m_connection->setReadOnly(true);

    ConnectionList = new QComboBox(this);
    ConnectionList->setObjectName(QStringLiteral("ConnectionList"));
    ObjectName = new QLineEdit(this);
    ObjectName->setObjectName(QStringLiteral("ObjectName"));
    FindButton = new QPushButton(QStringLiteral("Find"), this);
    FindButton->setObjectName(QStringLiteral("Find"));
    FindButton->setDefault(true);
    Results = new QTreeWidget(this);
    Results->setObjectName(QStringLiteral("Results"));
    Results->setRootIsDecorated(false);
    Results->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
    Results->setColumnWidth(0, 320);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("Close"));
    CloseButton->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Connection"), ConnectionList);
    auto *name = new QHBoxLayout;
    name->addWidget(ObjectName, 1);
    name->addWidget(FindButton);
    form->addRow(QStringLiteral("Object name"), name);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Results, 1);
    layout->addLayout(buttons);
    resize(520, 460);

    connect(FindButton, &QPushButton::clicked, this, guarded(this, &TFindObjForm::FindObjectExecute));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

TFindObjForm::~TFindObjForm() = default;

void TFindObjForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Refilled on each show, with the last used connection selected.
    SlotGuard::run([this] { FillConnections(); });
}

void TFindObjForm::FillConnections()
{
    const QString selected = connectionServices().lastConnection();
    storedConnections().fillConnectionCombo(ConnectionList, selected);
}

void TFindObjForm::FindObjectExecute()
{
    Results->clear();
    const QString name = ConnectionList->currentText();
    // No chosen connection gives an empty connection string.
    const QString connectionString = name.isEmpty() ? QString() : connectionServices().connectionString(name);
    // Closed in every case, also when opening or listing fails.
    struct Closer
    {
        TADOConnection &connection;
        ~Closer() { connection.close(); }
    } closer{*m_connection};
    // Closed first so that the new connection string takes effect on the next open.
    m_connection->close();
    m_connection->setConnectionString(connectionString);
    m_connection->open();
    QStringList tables;
    m_connection->GetTableNames(tables, true);
    const QString wanted = StrUtils::AsciiUpper(ObjectName->text());
    // With no text typed, the list stays empty.
    if (wanted.isEmpty())
        return;
    QList<QTreeWidgetItem *> rows;
    for (const QString &table : std::as_const(tables)) {
        // Both sides are upper-cased for ASCII letters, so the match ignores case: "ord" matches
        // ORDERS and customer_orders.
        if (StrUtils::AsciiUpper(table).contains(wanted))
            rows.append(new QTreeWidgetItem({table, QStringLiteral("Table")}));
    }
    Results->addTopLevelItems(rows);
}

void TFindObjForm::Find(const QString &Text)
{
    // Nothing happens without an open SQL editor.
    IEditorDocument *editor = editorOf(FormFactory::GetSQLForm());
    if (!editor)
        return;
    editor->gotoLine(0);
    if (!editor->findText(Text, false, false, true))
        dialogs().message(QStringLiteral("Error"), QStringLiteral("Text not found"), FormControl::MainForm());
}
