/*
 * Builds the pump window and drives its two steps. ConnectExecute switches the first connection to
 * the chosen stored one, runs the editor's SQL in the read-only query the grid shows, and lists
 * the query's fields as checked items. MoveDataExecute switches the second connection and hands
 * that same query, the checked fields and the table settings to DataPump::Move. It never reopens
 * or re-runs the query, so SQL edited after the last Connect has no effect on the move. Every line
 * the move reports reaches the log through writeLog, which lifts the log's read-only state around
 * each change.
 */
#include "transfer/pump/TPumpForm.h"

#include "connections/ConnectionFillers.h"
#include "connections/ConnectionSwitch.h"
#include "foundation/text/Translation.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "shell/ActionTable.h"
#include "shell/FormFactory.h"
#include "shell/SingleWindow.h"
#include "shell/SlotGuard.h"
#include "shell/commands/MainCommands.h"
#include "transfer/pump/DataPump.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/results/DataGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

// The source field an item of the column list stands for: grid titles may differ from field names.
constexpr int FieldRole = Qt::UserRole + 10;

// setDefaultAction makes the button take the action's caption and enabled state, and a click
// triggers the action; the style drops any icon.
QToolButton *commandButton(QAction *action, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

TPumpForm::TPumpForm(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("PumpForm"));
    setWindowTitle(translated("Move data between databases"));
    resize(900, 600);

    // Selected is the source and qry reads through it, read-only; Selected2 is the target. All
    // three are children of the form and go with it.
    Selected = new TADOConnection(this);
    qry = new TADOQuery(this);
    qry->setConnection(Selected);
    qry->setLockType(TLockType::ltReadOnly);
    Selected2 = new TADOConnection(this);

    Actions = new ActionTable(this);
    // The handler ignores the QAction it is given and runs the stored function; places names the
    // extra spots where the action also appears.
    const auto row = [](const char *name, const char *caption, std::function<void()> run,
                        const QStringList &places = {}) {
        return ActionSpec{.name = QString::fromLatin1(name),
                          .caption = translated(caption),
                          .handler = [run = std::move(run)](QAction *) { run(); },
                          .places = places};
    };
    const QStringList items{QStringLiteral("items")};
    Actions->addAll({
        row("Connect", "Connect", [this] { ConnectExecute(); }),
        row("MoveData", "Start move", [this] { MoveDataExecute(); }),
        row(
            "CheckAll", "Check all", [this] { CheckAllExecute(); }, items),
        row(
            "UncheckAll", "Uncheck all", [this] { UncheckAllExecute(); }, items),
    });
    // Looked up by the names given to addAll, so a renamed row must be renamed here too.
    QAction *connectAction = Actions->action(QStringLiteral("Connect"));
    QAction *moveAction = Actions->action(QStringLiteral("MoveData"));

    auto *first = new QGroupBox(translated(" First database "), this);
    firstBase = new QComboBox(first);
    firstBase->setObjectName(QStringLiteral("firstBase"));
    PumpSQL = new SyntaxEditor(first);
    PumpSQL->setObjectName(QStringLiteral("PumpSQL"));
    // InitialSql and InitialTable only prefill the editor and the table box.
    PumpSQL->setText(InitialSql);
    DGrid = new DataGrid(first);
    DGrid->setObjectName(QStringLiteral("DGrid"));
    DGrid->setDataSet(qry);
    auto *firstBar = new QHBoxLayout;
    firstBar->addWidget(firstBase, 1);
    firstBar->addWidget(commandButton(connectAction, first));
    auto *firstSplit = new QSplitter(Qt::Vertical, first);
    firstSplit->addWidget(PumpSQL);
    firstSplit->addWidget(DGrid);
    auto *firstLayout = new QVBoxLayout(first);
    firstLayout->addLayout(firstBar);
    firstLayout->addWidget(firstSplit, 1);

    auto *second = new QGroupBox(translated(" Second database "), this);
    secondBase = new QComboBox(second);
    secondBase->setObjectName(QStringLiteral("secondBase"));
    TabName = new QComboBox(second);
    TabName->setObjectName(QStringLiteral("TabName"));
    TabName->setEditable(true);
    TabName->setEditText(InitialTable);
    NeedNewTable = new QCheckBox(translated("Create new table"), second);
    NeedNewTable->setObjectName(QStringLiteral("NeedNewTable"));
    ChItems = new QListWidget(second);
    ChItems->setObjectName(QStringLiteral("ChItems"));
    // The list's custom menu holds the actions placed in "items": check all and uncheck all.
    ChItems->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *itemsMenu = new QMenu(ChItems);
    Actions->addPlace(QStringLiteral("items"), itemsMenu);
    connect(ChItems, &QWidget::customContextMenuRequested, this,
            guarded([this, itemsMenu](const QPoint &at) { itemsMenu->popup(ChItems->viewport()->mapToGlobal(at)); }));
    Log = new SyntaxEditor(second);
    Log->setObjectName(QStringLiteral("Log"));
    // writeLog lifts this for each change the program makes itself.
    Log->setReadOnly(true);
    auto *secondBar = new QHBoxLayout;
    secondBar->addWidget(secondBase, 1);
    secondBar->addWidget(commandButton(moveAction, second));
    auto *tableBar = new QHBoxLayout;
    tableBar->addWidget(new QLabel(translated("Table"), second));
    tableBar->addWidget(TabName, 1);
    tableBar->addWidget(NeedNewTable);
    auto *secondSplit = new QSplitter(Qt::Vertical, second);
    secondSplit->addWidget(ChItems);
    secondSplit->addWidget(Log);
    auto *secondLayout = new QVBoxLayout(second);
    secondLayout->addLayout(secondBar);
    secondLayout->addLayout(tableBar);
    secondLayout->addWidget(secondSplit, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(first, 1);
    layout->addWidget(second, 1);
}

TPumpForm::~TPumpForm()
{
    // The grid reads the query: let it go before the query does.
    DGrid->setDataSet(nullptr);
}

TPumpForm *TPumpForm::instance(QWidget *parent)
{
    return SingleWindow<TPumpForm>::instance(parent);
}

void TPumpForm::resetInstance()
{
    SingleWindow<TPumpForm>::reset();
}

void TPumpForm::registerWindow()
{
    // The command makes the window on first use, parented to whichever window is active then, and
    // brings it to the front.
    MainCommands::setHandler(QStringLiteral("DbMover"),
                             [](QAction *) { showAndRaise(instance(QApplication::activeWindow()), true); });
}

void TPumpForm::UpdateConnectionName(QComboBox *ConnectionEl, const QString &NewName)
{
    if (!ConnectionEl)
        return;
    // Only an exact entry is selected; a name the combo does not list leaves its current choice
    // untouched.
    const int index = ConnectionEl->findText(NewName, Qt::MatchExactly);
    if (index >= 0)
        ConnectionEl->setCurrentIndex(index);
}

void TPumpForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs on every show, not only the first, so both combos are filled again each time the window
    // appears.
    SlotGuard::run([this] { FormShow(); });
}

void TPumpForm::FormShow()
{
    const QString last = FormFactory::GetLastConnection();
    FillConnectionCombo(firstBase, last);
    // Both combos are given the same last-used connection.
    FillConnectionCombo(secondBase, last);
}

void TPumpForm::ConnectExecute()
{
    // The switch comes first, and the query is reopened with the editor's current text, so every
    // Connect runs the SQL again.
    SwitchConnection(OldConnection, firstBase, *Selected);
    qry->close();
    qry->setSql(PumpSQL->text());
    qry->open();
    // The list is rebuilt from scratch: every field starts checked again and earlier choices are
    // lost. Each item keeps its field index in FieldRole.
    ChItems->clear();
    for (int i = 0; i < qry->fieldCount(); ++i) {
        // displayName is the grid title, which may differ from the field name.
        auto *item = new QListWidgetItem(qry->fields(i)->displayName(), ChItems);
        item->setData(FieldRole, i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

void TPumpForm::MoveDataExecute()
{
    // Cleared first so the log shows only this move.
    writeLog([this] { Log->clear(); });
    SwitchConnection(OldConnection2, secondBase, *Selected2);
    QList<DataPump::Column> columns;
    // Columns follow list order, with unchecked items skipped. Example: fields a, b, c with b
    // unchecked give {0,"a"} and {2,"c"}.
    for (int i = 0; i < ChItems->count(); ++i) {
        const QListWidgetItem *item = ChItems->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const int field = item->data(FieldRole).toInt();
        // The target column takes the field's own name; the title is only what the grid shows.
        const QString name = field < qry->fieldCount() ? qry->fields(field)->fieldName() : item->text();
        columns.append({field, name});
    }
    DataPump::Move(*qry, *Selected2, TabName->currentText(), columns, NeedNewTable->isChecked(),
                   [this](const QString &line) { writeLog([this, &line] { Log->appendLine(line); }); });
}

void TPumpForm::writeLog(const std::function<void()> &change)
{
    // The editor refuses every change while it is read-only, the program's own ones too.
    Log->setReadOnly(false);
    change();
    Log->setReadOnly(true);
}

void TPumpForm::CheckAllExecute()
{
    setAllChecked(true);
}

void TPumpForm::UncheckAllExecute()
{
    setAllChecked(false);
}

void TPumpForm::setAllChecked(bool checked)
{
    // Toggles only the check marks; the list and the query stay as they are.
    for (int i = 0; i < ChItems->count(); ++i)
        ChItems->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}
