/*
 * A result tab built around one read-only query and a grid over it. The query runs on the selected
 * connection, which is either the editor's or, after keepOwnConnection, a copy the tab owns, and
 * each open points the query at it again. The statement decides whether the tab can refresh: only
 * SELECT statements rerun on the timer, on the Update command or when a column title is clicked to
 * sort on the server. A refresh or adoptRows replaces the whole query object through showRows, so
 * the grid always sits over the current one. Commands come from one action table shared by the
 * toolbar and the context menu.
 */
#include "workbench/results/TExForm.h"

#include "foundation/settings/Cfg.h"
#include "foundation/text/Translation.h"
#include "platform/ado/DriverCall.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/desktop/Desktop.h"
#include "shell/ActionTable.h"
#include "shell/SlotGuard.h"
#include "shell/services/IDialogs.h"
#include "workbench/TSQLParser.h"
#include "workbench/results/DataGrid.h"
#include "workbench/results/DataSetModel.h"
#include "workbench/results/GridHelpers.h"
#include "workbench/results/GridSettings.h"
#include "workbench/results/TBlobFrm.h"
#include "workbench/services/IDocumentServices.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace {

bool isWideText(TFieldType type)
{
    // The wide character types whose values the BLOB viewer gets as UTF-16 rather than UTF-8.
    return type == TFieldType::ftWideMemo || type == TFieldType::ftWideString || type == TFieldType::ftFixedWideChar;
}

} // namespace

TExForm::TExForm(QWidget *parent)
    : QWidget(parent)
    , m_query(new TADOQuery(this))
    , m_grid(new DataGrid(this))
    , m_note(new QPlainTextEdit(this))
    , m_timer(new QTimer(this))
    , m_toolBar(new QToolBar(this))
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("TExForm"));
    setWindowTitle(QStringLiteral("Result"));
    m_query->setObjectName(QStringLiteral("SelfQuery"));
    // Read-only lock: the grid only shows rows and never writes them back.
    m_query->setLockType(TLockType::ltReadOnly);
    m_grid->setObjectName(QStringLiteral("SelfGrid"));
    m_grid->setDataSet(m_query);
    m_note->setObjectName(QStringLiteral("Note"));
    m_note->setReadOnly(true);
    m_note->setVisible(false);
    QPalette notePalette = m_note->palette();
    // The script pane takes the tooltip background so it stands apart from the grid.
    notePalette.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    m_note->setPalette(notePalette);
    m_menu->setObjectName(QStringLiteral("EasyMnu"));
    m_timer->setObjectName(QStringLiteral("UpdTimer"));
    // The refresh rate setting is in seconds and is raised to at least 1: 0 or a negative value
    // gives 1000 ms, 5 gives 5000 ms.
    m_timer->setInterval(qMax(1, Cfg::GetInt(GridSettings::RRate, GridSettings::RRateDefault)) * 1000);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_note);
    createActions();

    connect(m_timer, &QTimer::timeout, this, [this] {
        // A tick while a statement runs waits for the next one: the connection is busy.
        if (!DriverCall::running())
            refresh();
    });
    // Header clicks and double clicks run inside SlotGuard, so a database error from sorting or
    // reading a BLOB reaches the error box instead of Qt.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SlotGuard::run([&] { titleClick(column); }); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this] { SlotGuard::run([&] { BlobBySender(*m_grid); }); });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_grid->viewport()->mapToGlobal(pos)); });
}

TExForm::~TExForm()
{
    // Only the tab's own query goes; the connection belongs to the editor.
    m_timer->stop();
    m_query->close();
}

IDocumentForm *TExForm::create(const DocumentArgs &args)
{
    // The form only gets its connection and statement here; setText closes the query, and rows
    // come later through openQuery or adoptRows.
    auto *form = new TExForm;
    form->setConnectionName(args.connection);
    form->setSelected(args.database);
    form->setText(args.text);
    return form;
}

void TExForm::createActions()
{
    m_actions = new ActionTable(this);
    m_actions->addPlace(QStringLiteral("toolbar"), m_toolBar);
    m_actions->addPlace(QStringLiteral("popup"), m_menu);
    // Every command goes to both the toolbar and the context menu.
    const QStringList places{QStringLiteral("toolbar"), QStringLiteral("popup")};
    const auto row = [&](const char *name, const char *caption, void (TExForm::*handler)(),
                         const char *hint = nullptr) {
        return ActionSpec{.name = QString::fromLatin1(name),
                          .caption = QString::fromLatin1(caption),
                          .hint = QString::fromLatin1(hint),
                          .handler = [this, handler](QAction *) { (this->*handler)(); },
                          .places = places};
    };
    ActionSpec timerMark = row("UpdateTimerEnable", "Enable or disable update timer", &TExForm::UpdateTimerEnable);
    // Checkable, so its checked state is what UpdateTimerEnable reads to start or stop the timer.
    timerMark.checkable = true;
    m_actions->addAll({
        row("UpdateTimer", "Update", &TExForm::UpdateTimer),
        timerMark,
        row("CopyText", "Copy text", &TExForm::CopyText),
        row("ZipFiles", "Minimize fields size", &TExForm::ZipFiles),
        row("FieldForm", "Set fields", &TExForm::FieldForm),
        row("GetSource", "Get source", &TExForm::GetSource),
        row("GetInfo", "Get information", &TExForm::GetInfo),
        row("NoteShow", "Show sql script", &TExForm::NoteShow, "Show or hide sql script"),
        row("OpenAsUrl", "Open in browser", &TExForm::OpenAsUrl),
    });
}

QAction *TExForm::action(const QString &name) const
{
    return m_actions->action(name);
}

TCustomADODataSet *TExForm::dataSet()
{
    return m_query;
}

void TExForm::setSelected(TADOConnection *connection)
{
    m_selected = connection;
    // Only repoints the query; it is not reopened until the next open.
    m_query->setConnection(connection);
}

void TExForm::keepOwnConnection()
{
    // Nothing to copy without a connection or a connection string, and a tab already on its own
    // connection keeps it.
    if (!m_selected || m_selected == m_own || m_selected->connectionString().isEmpty())
        return;
    auto *own = new TADOConnection(this);
    own->setConnectionString(m_selected->connectionString());
    // The rows stay when the editor's connection closes; the query moves over at its next open.
    QObject::disconnect(m_selected, &TADOConnection::beforeDisconnect, m_query, nullptr);
    // Any earlier own connection is replaced; m_selected now points at the new one while the query
    // stays on the old one until reopen, openQuery or refresh sets its connection.
    delete m_own;
    m_own = own;
    m_selected = own;
}

void TExForm::reopen()
{
    m_query->close();
    m_query->setConnection(m_selected);
    m_query->open();
}

void TExForm::setText(const QString &text)
{
    m_query->close();
    m_query->setSql(text);
    setStatement(text);
}

void TExForm::setStatement(const QString &statement)
{
    m_statement = statement;
    // The grid's tooltip shows the statement, or "Empty" when there is none.
    m_grid->setToolTip(statement.isEmpty() ? QStringLiteral("Empty") : statement);
    // Only statements the parser reports as SELECT can rerun; anything else also turns the timer
    // off and unchecks it, so no repeated effect can be scheduled.
    m_canRefresh = TSQLParser::getSQLCommandType(statement) == u"SELECT";
    QAction *timerMark = m_actions->action(QStringLiteral("UpdateTimerEnable"));
    if (!m_canRefresh) {
        m_timer->stop();
        timerMark->setChecked(false);
    }
    timerMark->setEnabled(m_canRefresh);
    m_actions->action(QStringLiteral("UpdateTimer"))->setEnabled(m_canRefresh);
}

qint64 TExForm::openQuery(bool autoSize, bool sizeOnlyFields)
{
    m_query->close();
    // Set again on each open, so a switch made by keepOwnConnection takes effect here.
    m_query->setConnection(m_selected);
    m_query->open();
    if (autoSize)
        GridHelpers::AutoSizeGridColumns(*m_grid, sizeOnlyFields);
    const qint64 count = m_query->recordCount();
    // With 42 records the caption reads "Result :: 42 rows".
    setWindowTitle(QStringLiteral("Result :: %1 rows").arg(count));
    return count;
}

void TExForm::showRows(std::unique_ptr<TADOQuery> rows)
{
    TADOQuery *previous = m_query;
    m_query = rows.release();
    // The tab takes ownership; the previous query is deleted only after the grid has moved to the
    // new one, so the grid never points at a deleted query.
    m_query->setParent(this);
    m_query->setObjectName(QStringLiteral("SelfQuery"));
    m_query->setLockType(TLockType::ltReadOnly);
    m_grid->setDataSet(m_query);
    delete previous;
}

void TExForm::adoptRows(std::unique_ptr<TADOQuery> rows)
{
    // Stopped first because the adopted statement may not be refreshable; setStatement then
    // settles the actions.
    m_timer->stop();
    showRows(std::move(rows));
    // The adopted query's own connection becomes the tab's, so later refreshes run where the rows
    // came from.
    m_selected = m_query->connection();
    setStatement(m_query->sql());
    setWindowTitle(QStringLiteral("Result :: %1 rows").arg(m_query->recordCount()));
}

void TExForm::refresh()
{
    if (!m_canRefresh)
        return;
    try {
        const QModelIndex current = m_grid->currentIndex();
        const int scroll = m_grid->verticalScrollBar()->value();
        // The rows shown stay until the new ones have come, so a stopped or failed refresh leaves them.
        auto fresh = std::make_unique<TADOQuery>();
        fresh->setLockType(TLockType::ltReadOnly);
        // Uses the query's current text, so after a server-side sort the refresh keeps that order.
        fresh->setSql(m_query->sql());
        fresh->setConnection(m_selected);
        fresh->open();
        showRows(std::move(fresh));
        if (Cfg::GetBool(GridSettings::AutoSize, GridSettings::AutoSizeDefault))
            ZipFiles();
        // The cell is restored only if the same row and column still exist: current row 10 after a
        // refresh that returns 5 rows leaves no current cell.
        const QModelIndex again = m_grid->model()->index(current.row(), current.column());
        if (again.isValid())
            m_grid->setCurrentIndex(again);
        // Restores the scroll position; the scroll bar limits the value to its new range.
        m_grid->verticalScrollBar()->setValue(scroll);
    } catch (const std::exception &) {
        // A refresh that fails (a dropped table, a lost server) only ends the refreshing.
        m_timer->stop();
        // The Update command fails the same way, so a manual refresh that fails also turns the
        // timer off.
        m_actions->action(QStringLiteral("UpdateTimerEnable"))->setChecked(false);
    }
}

void TExForm::UpdateTimer()
{
    refresh();
}

void TExForm::UpdateTimerEnable()
{
    // Starts only when the statement can rerun and the mark is checked; any other state stops it.
    if (m_canRefresh && m_actions->action(QStringLiteral("UpdateTimerEnable"))->isChecked())
        m_timer->start();
    else
        m_timer->stop();
}

void TExForm::CopyText()
{
    // Nothing is copied without a current cell.
    if (m_grid->currentIndex().isValid())
        QApplication::clipboard()->setText(m_grid->selectedText());
}

void TExForm::ZipFiles()
{
    GridHelpers::AutoSizeGridColumns(*m_grid,
                                     Cfg::GetBool(GridSettings::SizeOnlyFields, GridSettings::SizeOnlyFieldsDefault));
}

void TExForm::FieldForm()
{
    documentServices().showFieldDialog(*m_grid);
}

void TExForm::GetSource()
{
    // Without open rows there is no statement worth opening in an editor.
    if (!m_query->active())
        return;
    documentServices().openSql(m_query->sql(), m_connectionName, true);
}

void TExForm::GetInfo()
{
    documentServices().describeDataSet(*m_query, Translation::TranslateText(QStringLiteral("Information")));
}

void TExForm::NoteShow()
{
    // Reads the query's text each time, which after a server-side sort is the wrapped statement;
    // each call flips visibility.
    m_note->setPlainText(m_query->sql());
    m_note->setVisible(m_note->isHidden());
}

void TExForm::OpenAsUrl()
{
    if (!m_grid->currentIndex().isValid())
        return;
    const QString text = m_grid->selectedText().trimmed();
    // Strict parsing plus a scheme and host check: only http and https addresses with a host open;
    // a bare host name without a scheme is refused with a message.
    const QUrl url(text, QUrl::StrictMode);
    const bool web = url.isValid() &&
                     (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
                     !url.host().isEmpty();
    if (!web) {
        dialogs().message(QString(),
                          Translation::TranslateText(QStringLiteral("Not a web address:")) + QLatin1Char(' ') + text);
        return;
    }
    Desktop::instance().openUrl(url);
}

void TExForm::titleClick(int column)
{
    if (!m_query->active())
        return;
    // The flag starts false, so the first click gives ascending and each later click flips the
    // order.
    m_sortAsc = !m_sortAsc;
    const Qt::SortOrder order = m_sortAsc ? Qt::AscendingOrder : Qt::DescendingOrder;
    bool ordered = false;
    if (m_canRefresh) {
        m_query->close();
        // Always wraps m_statement, never the already wrapped text, so repeated clicks do not
        // nest; column 0 ascending ends in "order by 1 asc".
        m_query->setSql(orderedStatement(m_statement, column + 1, m_sortAsc));
        try {
            reopen();
            ordered = true;
        } catch (const EADOError &) {
            // A statement that cannot stand as a subquery (a name given twice, a command) is sorted as fetched.
            m_query->setSql(m_statement);
            // The plain statement is reopened; if that also fails, the error passes on to the
            // caller, and errors other than EADOError are not caught here at all.
            reopen();
        }
    }
    // Server-ordered rows clear any client sort; otherwise the model sorts the fetched rows
    // itself.
    if (ordered)
        m_grid->dataModel()->clearSort();
    else
        m_grid->dataModel()->sort(column, order);
    if (Cfg::GetBool(GridSettings::AutoSize, GridSettings::AutoSizeDefault))
        ZipFiles();
    // The indicator shows the chosen order either way.
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    m_grid->horizontalHeader()->setSortIndicator(column, order);
}

QString TExForm::orderedStatement(const QString &statement, int position, bool ascending)
{
    QString inner = statement.trimmed();
    // Trailing semicolons and blanks go: "select a from t; ;" becomes "select a from t" before
    // wrapping.
    while (inner.endsWith(u';'))
        inner = inner.chopped(1).trimmed();
    // Wrapped, the statement keeps its own ORDER BY, LIMIT or UNION; the line break ends a trailing comment.
    return QStringLiteral("select * from (\r\n%1\r\n) ordered_rows order by %2 %3")
        .arg(inner, QString::number(position), ascending ? QStringLiteral("asc") : QStringLiteral("desc"));
}

QByteArray TExForm::blobBytes(DataGrid &grid, bool &wideText)
{
    wideText = false;
    const int column = grid.currentIndex().column();
    const ColumnData *data = grid.dataModel()->column(column);
    const qint64 row = grid.selectedRow();
    // An empty value is returned for no column model, no selected row or a null cell, with
    // wideText left false.
    if (!data || row < 0 || data->isNull(row))
        return QByteArray();
    if (data->info().storage == ColumnStorage::Binary)
        return data->bytesAt(row).toByteArray();
    if (isWideText(data->info().fieldType)) {
        wideText = true;
        const QString text = data->textAt(row);
        // The string's UTF-16 code units in memory order, which the viewer decodes as
        // little-endian.
        return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }
    // Other text goes to the viewer as UTF-8.
    return data->textAt(row).toUtf8();
}

void TExForm::BlobBySender(DataGrid &grid)
{
    TField *field = grid.selectedField();
    // Only BLOB fields open the viewer; a double click on any other cell does nothing.
    if (!field || !field->isBlob())
        return;
    // The dataset's current record follows the cell, as for any grid over it.
    grid.dataSet()->gotoBookmark(TBookmark{grid.selectedRow()});
    bool wide = false;
    const QByteArray bytes = blobBytes(grid, wide);
    TBlobFrm &viewer = TBlobFrm::instance();
    viewer.setValue(bytes, wide);
    // Modal: the grid waits until the viewer closes.
    viewer.exec();
}
