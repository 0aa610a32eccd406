/*
 * Runs the history panel: a HistoryModel of statement rows, shown through a HistoryFilterProxy in
 * a table view, with commands on a toolbar and in the view's context menu. Each statement arrives
 * through AddToHistory as a PendingRow. stageRow masks its secrets, builds its captions and stages
 * it in the model, and showHeldRows publishes the staged rows, sets the status line and scrolls.
 * Outside a batch this happens for each statement; inside one, rows are staged 512 at a time and
 * published when the outermost batch ends. LoadHistory and SaveHistory move rows to and from the
 * settings store, and m_storedRows and m_storedCount, which the model's signals keep current, let
 * them write as little as possible.
 */
#include "workbench/history/THistoryForm.h"

#include "foundation/text/TextFiles.h"
#include "shell/ActionTable.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/CfgBatch.h"
#include "foundation/settings/FormState.h"
#include "foundation/text/ListViewFiles.h"
#include "foundation/text/StrUtils.h"
#include "foundation/text/Translation.h"
#include "shell/ActionTable.h"
#include "shell/AllImages.h"
#include "shell/SlotGuard.h"
#include "workbench/history/HistoryFilterProxy.h"
#include "workbench/history/HistorySnapshot.h"
#include "workbench/history/PasswordMask.h"
#include "workbench/history/StatementKind.h"
#include "workbench/history/TFilterForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPrinter>
#include <QSet>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <iterator>
#include <optional>
#include <utility>

namespace {

// Reads a packed colour with red in the low byte, green in the next byte and blue in the third.
QColor fromColorRef(qint32 value)
{
    // Values from 0x1000000 up are system colour codes.
    if (value < 0 || value >= 0x1000000)
        return Qt::white;
    // Example: 0xF0CAA6 gives red 0xA6 (166), green 0xCA (202) and blue 0xF0 (240).
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

THistoryForm::THistoryForm(TDbFilter &filter, QWidget *parent)
    : QWidget(parent)
    , m_filter(filter)
    , m_model(new HistoryModel(this))
    , m_proxy(new HistoryFilterProxy(this))
    , m_view(new QTableView(this))
    , m_toolBar(new QToolBar(this))
{
    setObjectName("HistoryForm");
    setWindowTitle("History");
    // The view shows the proxy, so every index that comes from the view is a proxy row and must go
    // through mapToSource before the model is read.
    m_proxy->setSourceModel(m_model);
    m_model->setColors(readColors());
    m_model->setIconProvider(&AllImages::icon);

    m_view->setObjectName("History");
    m_view->setModel(m_proxy);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(true);
    m_view->setWordWrap(false);
    m_view->setToolTip("Press Ctrl+\"+\" to autosize history list");
    // Fixed row heights: the view never measures rows, so 10^5 of them scroll as fast as ten.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->hide();
    QHeaderView *header = m_view->horizontalHeader();
    header->setSectionsClickable(true);
    header->setStretchLastSection(true);
    // These are the starting widths of the first five columns; the last section still stretches to
    // fill the view.
    const int widths[] = {140, 650, 60, 300, 80};
    for (int c = 0; c < 5; ++c)
        header->resizeSection(c, widths[c]);
    connect(header, &QHeaderView::sectionClicked, this, [this](int c) { SlotGuard::run([&] { sortByColumn(c); }); });
    // A single click shows the row's subItem(2) as the result, the same text the navigation
    // commands show.
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex &index) {
        const int row = m_proxy->mapToSource(index).row();
        showResult(m_model->row(row).subItem(2));
    });
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        SlotGuard::run([&] {
            const HistoryModel::Row &row = m_model->row(m_proxy->mapToSource(index).row());
            // Unlike openViewRow, a double-click also passes the row's connection, subItem(3), and
            // true as the last argument.
            if (m_host.openSql)
                m_host.openSql(row.subItem(0), row.subItem(3), true);
        });
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateNavigation(); });
    // Rows before the first one changed since the last load or save need not be written again.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first) { m_storedRows = std::min(m_storedRows, first); });
    // Example: after 100 rows are loaded, appending at row 100 keeps m_storedRows at 100, while
    // removing row 40 lowers it to 40, so the next save has to deal with everything from row 40
    // on.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first) { m_storedRows = std::min(m_storedRows, first); });
    // After a reset no row is known to be stored; LoadHistory and SaveHistory set the count again
    // afterwards.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_storedRows = 0; });
    // Filtering and sorting change how many view rows there are and which one is current, so the
    // arrow actions are enabled again.
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] { updateNavigation(); });
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, [this] { updateNavigation(); });
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] { updateNavigation(); });
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, [this] { updateNavigation(); });

    m_toolBar->setObjectName("HistoryToolBar");
    // Must run before the first updateNavigation, which looks the actions up in m_actions.
    createActions();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view);
    updateNavigation();
}

THistoryForm::~THistoryForm()
{
    try {
        // A depth of 0 ends any open batches, so rows still held back are published and then
        // saved. A Batch that outlives the form finds its QPointer null.
        m_batchDepth = 0;
        showHeldRows();
        SaveHistory();
    } catch (const std::exception &error) {
        // The program is ending: there is no window left to show the error in.
        qWarning("The query history was not saved: %s", error.what());
    }
}

void THistoryForm::createActions()
{
    m_actions = new ActionTable(this);
    m_actions->addPlace(QStringLiteral("toolbar"), m_toolBar);
    m_actions->addPlace(QStringLiteral("view"), m_view);
    const QStringList places{QStringLiteral("toolbar"), QStringLiteral("view")};
    const auto row = [&](const char *name, const char *caption, void (THistoryForm::*handler)(),
                         const char *hint = nullptr) {
        // The handler ignores the QAction and calls the member function through the pointer
        // captured by value.
        return ActionSpec{.name = QString::fromLatin1(name),
                          .caption = QString::fromLatin1(caption),
                          .hint = QString::fromLatin1(hint),
                          .handler = [this, handler](QAction *) { (this->*handler)(); },
                          .places = places};
    };
    m_actions->addAll({
        row("HistoryFirst", "First", &THistoryForm::HistoryFirst),
        row("HistoryPrev", "Prev", &THistoryForm::HistoryPrev),
        row("HistoryNext", "Next", &THistoryForm::HistoryNext),
        row("HistoryLast", "Last", &THistoryForm::HistoryLast),
        row("HistorySQL", "Open as SQL", &THistoryForm::HistorySQL),
        row("HistoryCopySQL", "Copy SQL script", &THistoryForm::HistoryCopySQL),
        row("HistoryCopyResult", "Copy result", &THistoryForm::HistoryCopyResult),
        row("HistorySearch", "Select item", &THistoryForm::HistorySearch),
        row("Filter1", "Filter1", &THistoryForm::Filter1, "Filter"),
        row("Analyze", "Analyze", &THistoryForm::Analyze),
        row("HistorySave", "Save", &THistoryForm::HistorySave),
        row("HistoryPrint", "HistoryPrint", &THistoryForm::HistoryPrint, "Print history"),
        row("HistorySearchWeb", "Search on web", &THistoryForm::HistorySearchWeb),
        row("HistoryDelete", "Delete", &THistoryForm::HistoryDelete),
        row("HistoryDeleteAll", "Delete all exclude current", &THistoryForm::HistoryDeleteAll),
        row("HistoryClear", "Clear", &THistoryForm::HistoryClear),
    });
    // With this policy the view's right-click menu lists the actions added to the view.
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
}

QAction *THistoryForm::action(const QString &name) const
{
    return m_actions->action(name);
}

int THistoryForm::iconForKind(const QString &kind)
{
    // Compared in turn: a handful of short names, asked for every row, where hashing the name costs more.
    struct Icon
    {
        QLatin1StringView kind;
        int index;
    };
    static constexpr Icon icons[] = {
        {QLatin1StringView("INSERT"), 60}, {QLatin1StringView("UPDATE"), 15}, {QLatin1StringView("DELETE"), 98},
        {QLatin1StringView("SELECT"), 47}, {QLatin1StringView("EXEC"), 94},   {QLatin1StringView("DDL"), 90},
        {QLatin1StringView("ERROR"), 129}, {QLatin1StringView("MERGE"), 49},  {QLatin1StringView("TCL"), 82},
        {QLatin1StringView("DCL"), 2},     {QLatin1StringView("PLAN"), 1}};
    // This is an exact, case-sensitive comparison of UTF-16 units with the Latin-1 names, so
    // "select" matches nothing.
    const auto same = [&kind](QLatin1StringView name) {
        if (kind.size() != name.size())
            return false;
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (kind[i].unicode() != char16_t(name[i].unicode()))
                return false;
        }
        return true;
    };
    for (const Icon &icon : icons) {
        if (same(icon.kind))
            return icon.index;
    }
    // Any other kind gets 67, including an empty one and StatementKind::notRunKind.
    return 67;
}

HistoryModel::Colors THistoryForm::readColors()
{
    HistoryModel::Colors colors;
    // The stored flag disables colouring, so enabled is its negation. The defaults are packed
    // values in the form fromColorRef reads.
    colors.enabled = !Cfg::GetBool("DisableColorHi", false);
    colors.selected = fromColorRef(Cfg::GetInt("Selected row color", 0xF0CAA6));
    colors.first = fromColorRef(Cfg::GetInt("First row color", 0xFFFFFF));
    colors.second = fromColorRef(Cfg::GetInt("Second row color", 0xF0FBFF));
    colors.font = fromColorRef(Cfg::GetInt("Font color", 0x000FFF));
    return colors;
}

namespace {

// Rows of a batch recorded before they are added to the model.
constexpr std::size_t pendingRowsAtOnce = 512;

// The runner's text for a statement that ran, compared in place: it comes with nearly every row.
bool isSuccess(const QString &result)
{
    constexpr char16_t success[] = u"Success.";
    // u"Success." holds 9 units with its terminator, so length is 8. The comparison is exact, so
    // "success." or "Success. " count as failures.
    constexpr qsizetype length = qsizetype(std::size(success)) - 1;
    return result.size() == length && std::equal(result.utf16(), result.utf16() + length, success);
}

} // namespace

void THistoryForm::AddToHistory(const QString &statement, const QDateTime &start, qint32 rows, const QString &result,
                                const QString &connection)
{
    // Epoch milliseconds: reading the local time zone for every statement would cost more than the row itself.
    const qint64 startMsecs = start.toMSecsSinceEpoch();
    // Elapsed time runs up to this call, so the row has to be added as soon as the statement ends.
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - startMsecs;
    const bool notRun = result.startsWith(StatementKind::notRunResult);
    // An empty result counts as success, and a not-run result is neither success nor failure. A
    // failed row keeps a null kind here. StatementKind::of returns a reference that is valid only
    // until its next call, so the PendingRow copies the kind at once.
    const bool failed = !result.isEmpty() && !isSuccess(result) && !notRun;
    // The kind is asked for now: the classifier keeps the kind of the statement just run.
    m_pending.push_back(PendingRow{statement, start, startMsecs, elapsed, rows, failed, result, connection,
                                   notRun   ? StatementKind::notRunKind
                                   : failed ? QString()
                                            : StatementKind::of(statement)});
    // Outside any batch, each statement goes through staging into the list at once.
    if (m_batchDepth == 0) {
        showHeldRows();
        return;
    }
    // Inside a batch, rows are staged 512 at a time and reach the list only when the outermost
    // batch ends.
    if (m_pending.size() >= pendingRowsAtOnce)
        stagePending();
}

void THistoryForm::stagePending()
{
    // Rows are staged in the order they were recorded. Callers that change the model's rows run
    // this first, so recorded rows are staged before that change.
    for (const PendingRow &row : m_pending)
        stageRow(row);
    m_pending.clear();
}

void THistoryForm::stageRow(const PendingRow &row)
{
    QStringList secrets;
    // The secrets found in the statement are masked in the shown result as well.
    const QString text = PasswordMask::maskStatement(row.statement, &secrets);
    // A failed row's null kind becomes ERROR here, and this kind also picks the icon.
    const QString kind = row.failed ? QStringLiteral("ERROR") : row.kind;
    // A statement not run shows why.
    const QString outcome = row.failed || row.kind == StatementKind::notRunKind
                                ? PasswordMask::maskSecrets(row.result, secrets)
                                : rowsCaption(row.rows);

    m_model->stage(text, timestampCaption(row.start, row.startMsecs), kind, outcome, row.connection,
                   elapsedCaption(row.elapsed), iconForKind(kind));
    // A non-null m_heldOutcome tells showHeldRows that rows are held. A successful row's outcome
    // reads like "12 rows".
    m_heldOutcome = outcome;
    ++m_heldStatements;
    if (row.failed)
        ++m_heldFailures;
}

void THistoryForm::beginBatch()
{
    ++m_batchDepth;
}

void THistoryForm::endBatch()
{
    // An endBatch without a matching beginBatch is ignored. Example: begin, begin, end leaves a
    // depth of 1 and shows nothing; the second end shows the held rows.
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return;
    showHeldRows();
}

void THistoryForm::showHeldRows()
{
    // Staging comes first, so the last rows of a batch, recorded but not yet staged, are published
    // too.
    stagePending();
    // When nothing is held there is no publish, no status change and no scroll.
    if (m_heldOutcome.isNull())
        return;
    m_model->publish();
    // Example: 10 statements with 3 failures show "3 of 10 statements failed" in the error colour,
    // while a single statement, failed or not, shows its own outcome.
    const int statements = std::exchange(m_heldStatements, 0);
    const int failures = std::exchange(m_heldFailures, 0);
    const QString outcome = std::exchange(m_heldOutcome, QString());
    // The last statement's outcome says little of a script in which others failed.
    if (statements > 1 && failures > 0)
        showResult(
            Translation::TranslateText(QStringLiteral("%1 of %2 statements failed")).arg(failures).arg(statements),
            HistoryModel::ErrorColour);
    else
        showResult(outcome);
    // A hidden list scrolls once when it is shown, not for every statement run meanwhile.
    if (m_view->isVisible())
        m_view->scrollToBottom();
    else
        m_scrollWhenShown = true;
}

void THistoryForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The scroll that showHeldRows deferred is done once, and the flag is cleared.
    if (std::exchange(m_scrollWhenShown, false))
        m_view->scrollToBottom();
}

THistoryForm::Batch::Batch(THistoryForm &form)
    : m_form(&form)
{
    form.beginBatch();
}

THistoryForm::Batch::~Batch()
{
    // The pointer is null when the form was destroyed first; the form's destructor has already
    // published its held rows.
    if (!m_form)
        return;
    try {
        m_form->endBatch();
    } catch (const std::exception &error) {
        // A destructor may not throw; the rows are in the list by now, only the status line missed them.
        qWarning("The query history did not show its last rows: %s", error.what());
    }
}

const QString &THistoryForm::timestampCaption(const QDateTime &start, qint64 msecs)
{
    // The offset is part of the cache key, so a change of time zone or of daylight saving remakes
    // the text.
    const int offset = start.offsetFromUtc();
    const auto keyOf = [msecs](bool wholeSeconds) {
        // Whole seconds use floor division: -1 ms gives key -1, not 0, so a time just before the
        // epoch is not merged with the second after it.
        return wholeSeconds ? (msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000) : msecs;
    };
    // The statements of a script mostly start within one second, and the list shows whole seconds.
    if (m_stamp.valid && m_stamp.offset == offset && m_stamp.key == keyOf(m_stamp.wholeSeconds))
        return m_stamp.text;
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t')); // the long format ends in the time zone name, which the list does not show
    m_stamp.text = locale.toString(start.date(), QLocale::ShortFormat) + u' ' +
                   locale.toString(start.time(), timeFormat.trimmed());
    // A format with milliseconds ('z') makes the raw msecs the key. Example: with whole seconds,
    // 5,100 ms and 5,900 ms share key 5 and the cached text. wholeSeconds is set before the key so
    // that the key uses the new format.
    m_stamp.wholeSeconds = !timeFormat.contains(QLatin1Char('z'));
    m_stamp.key = keyOf(m_stamp.wholeSeconds);
    m_stamp.offset = offset;
    m_stamp.valid = true;
    return m_stamp.text;
}

const QString &THistoryForm::elapsedCaption(qint64 msecs)
{
    constexpr qint64 shortTimes = 1000;
    // Each time from 0 to 999 ms gets its own slot, made once for each value; the vectors are
    // sized on first use.
    if (msecs >= 0 && msecs < shortTimes) {
        if (m_shortElapsedTexts.empty()) {
            m_shortElapsedTexts.resize(size_t(shortTimes));
            m_shortElapsedMade.resize(size_t(shortTimes));
        }
        QString &text = m_shortElapsedTexts[size_t(msecs)];
        // A separate flag marks a slot as made, so the test does not depend on the text itself.
        if (!m_shortElapsedMade[size_t(msecs)]) {
            text = StrUtils::ElapsedTimeText(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC),
                                             QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
            m_shortElapsedMade[size_t(msecs)] = true;
        }
        return text;
    }
    // Longer or negative times keep only the last caption.
    if (msecs != m_elapsedMsecs) {
        m_elapsedText = StrUtils::ElapsedTimeText(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC),
                                                  QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
        m_elapsedMsecs = msecs;
    }
    return m_elapsedText;
}

const QString &THistoryForm::rowsCaption(qint32 rows)
{
    // m_rowsCount starts at -2, so a first call with 0 or -1 makes the text rather than returning
    // the empty one.
    if (rows != m_rowsCount) {
        m_rowsText = QString::number(rows) + QStringLiteral(" rows");
        m_rowsCount = rows;
    }
    return m_rowsText;
}

void THistoryForm::showResult(const QString &text)
{
    // The count covers all model rows, not only the filtered view. Example: with 250 rows and the
    // text "12 rows", this shows "(250) Result : 12 rows" in white; a text without "rows" shows in
    // black.
    showResult(QStringLiteral("(%1) Result : %2").arg(m_model->rowCount()).arg(text),
               text.contains(QLatin1String("rows")) ? QColor(Qt::white) : QColor(Qt::black));
}

void THistoryForm::showResult(const QString &text, const QColor &colour)
{
    // The text also becomes the view's tooltip; the host sees it only if it set showStatus.
    m_statusText = text;
    m_view->setToolTip(m_statusText);
    if (m_host.showStatus)
        m_host.showStatus(m_statusText, colour);
}

void THistoryForm::LoadHistory()
{
    QList<HistoryModel::Row> rows;
    // The model keeps the rows, so they are read past the settings cache: 10^5 rows would otherwise leave some
    // 800,000 values cached for the whole run, which no one reads again. The copy of the last save, where it
    // still fits the store, reads in one pass.
    std::optional<QList<FormState::ListViewRow>> copy = HistorySnapshot::storedRows(StorePrefix);
    // The snapshot copy is used only when HistorySnapshot::storedRows returns one; otherwise the
    // rows are read from the store.
    QList<FormState::ListViewRow> stored = copy ? std::move(*copy) : FormState::loadStoredRows(StorePrefix);
    rows.reserve(stored.size());
    for (FormState::ListViewRow &item : stored)
        rows.append(HistoryModel::Row{std::move(item.caption), std::move(item.subItems), item.imageIndex});
    stored.clear();
    // Held rows are staged before the model's rows are replaced.
    stagePending();
    m_model->setRows(rows);
    // Set after setRows, so that any reset or insertion signal it sends cannot leave m_storedRows
    // lowered. Every loaded row is now known to be stored.
    m_storedRows = m_model->rowCount();
    m_storedCount = m_storedRows;
}

void THistoryForm::SaveHistory()
{
    QList<FormState::ListViewRow> rows;
    rows.reserve(m_model->rowCount());
    for (int i = 0; i < m_model->rowCount(); ++i) {
        // Each row is copied out of the model, so the moves below empty only the copy.
        HistoryModel::Row row = m_model->row(i);
        rows.append(FormState::ListViewRow{std::move(row.caption), std::move(row.subItems), false, row.imageIndex});
    }
    // Rows are mostly appended at the end: then only the new ones are written. Otherwise, where the copy of the
    // last save still tells what the store holds, only the values that differ from it; failing that, the rows from
    // the first one not known to be stored.
    const bool appendedOnly = m_storedRows > 0 && m_storedRows == m_storedCount;
    const std::optional<QList<FormState::ListViewRow>> stored =
        appendedOnly ? std::nullopt : HistorySnapshot::storedRows(StorePrefix);
    // A new stamp first: from then on the old copy fits the store no longer, whatever happens to the save.
    const QString stamp = HistorySnapshot::stamp(StorePrefix);
    HistorySnapshot::Pending copy(stamp, rows);
    if (stored)
        FormState::saveRowChanges(StorePrefix, rows, *stored, false);
    else
        FormState::saveRows(StorePrefix, rows, false, m_storedRows, m_storedCount);
    // The new copy is placed only after the store has been written, so a save that throws leaves
    // it unplaced.
    copy.place();
    m_storedRows = m_model->rowCount();
    m_storedCount = m_storedRows;
}

void THistoryForm::Find(const QString &text)
{
    m_model->setHighlight(text);
    // The viewport is repainted so that the visible rows show the new highlight.
    m_view->viewport()->update();
}

TFilterForm *THistoryForm::filterForm()
{
    // The dialog is made once and parented to the panel, so its marks and connections last from
    // one opening to the next.
    if (!m_filterForm)
        m_filterForm = new TFilterForm(this);
    return m_filterForm;
}

void THistoryForm::Filter()
{
    // If the dialog is only created here, no connection is unmarked yet.
    m_proxy->setFilter(m_filter, filterForm()->unmarkedConnections());
}

QList<int> THistoryForm::selectedRows() const
{
    QList<int> viewRows;
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
        viewRows.append(index.row());
    // Sorting the view rows gives the model rows in the order the user sees, which after a column
    // sort differs from model order.
    std::sort(viewRows.begin(), viewRows.end());
    QList<int> rows;
    for (const int viewRow : viewRows)
        rows.append(m_proxy->mapToSource(m_proxy->index(viewRow, 0)).row());
    return rows;
}

int THistoryForm::currentViewRow() const
{
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    // The current row counts only while it is selected; otherwise the first selected row stands
    // in, and -1 means there is no selection.
    if (current.isValid() && m_view->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    const QModelIndexList selected = m_view->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void THistoryForm::updateNavigation()
{
    const int count = m_proxy->rowCount();
    const int current = currentViewRow();
    m_actions->action("HistoryFirst")->setEnabled(count > 0);
    m_actions->action("HistoryLast")->setEnabled(count > 0);
    m_actions->action("HistoryPrev")->setEnabled(current > 0);
    // Example: with 5 rows and row 4 current, Next is disabled; at row 0, Prev is disabled; with
    // no selection (-1), both are disabled.
    m_actions->action("HistoryNext")->setEnabled(current >= 0 && current < count - 1);
}

void THistoryForm::selectViewRow(int row)
{
    const QModelIndex index = m_proxy->index(row, 0);
    // Replaces the selection with the whole row and makes it current, which is the row
    // currentViewRow returns next.
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
    updateNavigation();
}

void THistoryForm::openViewRow(int row)
{
    const HistoryModel::Row &item = m_model->row(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
    // Stepping through the history only opens a statement; running it is the user's own command.
    if (m_host.openSql)
        m_host.openSql(item.subItem(0), QString(), false);
}

void THistoryForm::HistoryFirst()
{
    if (m_proxy->rowCount() == 0)
        return;
    selectViewRow(0);
    openViewRow(0);
    showResult(m_model->row(m_proxy->mapToSource(m_proxy->index(0, 0)).row()).subItem(2));
}

void THistoryForm::HistoryLast()
{
    const int last = m_proxy->rowCount() - 1;
    if (last < 0)
        return;
    selectViewRow(last);
    openViewRow(last);
    showResult(m_model->row(m_proxy->mapToSource(m_proxy->index(last, 0)).row()).subItem(2));
}

void THistoryForm::HistoryPrev()
{
    int current = currentViewRow();
    if (current > 0) {
        selectViewRow(--current);
        openViewRow(current);
    }
    // At the first row, Prev does not move but still shows that row's result; HistoryNext does the
    // same at the last row.
    if (current >= 0)
        showResult(m_model->row(m_proxy->mapToSource(m_proxy->index(current, 0)).row()).subItem(2));
}

void THistoryForm::HistoryNext()
{
    int current = currentViewRow();
    if (current >= 0 && current < m_proxy->rowCount() - 1) {
        selectViewRow(++current);
        openViewRow(current);
    }
    if (current >= 0)
        showResult(m_model->row(m_proxy->mapToSource(m_proxy->index(current, 0)).row()).subItem(2));
}

void THistoryForm::removeStoredRows()
{
    // Every stored row setting, also those beyond the last saved count, which a count of -1 alone would leave.
    Cfg::DeleteSettings(StorePrefix + u'.');
}

void THistoryForm::HistoryClear()
{
    if (m_host.confirm && !m_host.confirm(Translation::TranslateText("Clear history?")))
        return;
    if (!m_host.confirm &&
        QMessageBox::question(this, windowTitle(), Translation::TranslateText("Clear history?")) != QMessageBox::Yes)
        return;
    // The settings writes go into one batch, which is committed after the emptied list has been
    // saved.
    CfgBatch batch;
    removeStoredRows();
    stagePending();
    m_model->clear();
    m_view->setToolTip(QString());
    SaveHistory();
    batch.commit();
}

void THistoryForm::HistoryDelete()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const QString question = QStringLiteral("Delete selected?");
    const bool yes = m_host.confirm ? m_host.confirm(question)
                                    : QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes;
    if (yes) {
        stagePending();
        // The rows come from selectedRows as model rows, so sorting or filtering does not change
        // which rows are removed.
        m_model->removeRowList(rows);
    }
}

void THistoryForm::HistoryDeleteAll()
{
    const QList<int> selected = selectedRows();
    if (selected.isEmpty())
        return;
    // Rows the filter hides are not in the list the user sees, so they stay.
    const QSet<int> keep(selected.begin(), selected.end());
    QList<int> remove;
    for (int viewRow = 0; viewRow < m_proxy->rowCount(); ++viewRow) {
        const int row = m_proxy->mapToSource(m_proxy->index(viewRow, 0)).row();
        // Example: 10 visible rows with 2 selected remove the other 8.
        if (!keep.contains(row))
            remove.append(row);
    }
    stagePending();
    m_model->removeRowList(remove);
}

void THistoryForm::saveToFile(const QString &fileName) const
{
    QList<QStringList> rows;
    rows.reserve(m_model->rowCount());
    // Every model row is written, whether the filter hides it or not, with its caption first and
    // then its sub-items.
    for (const HistoryModel::Row &row : m_model->rows())
        rows.append(QStringList{row.caption} + row.subItems);
    ListViewFiles::writeRows(fileName, rows);
}

void THistoryForm::HistorySave()
{
    const QString fileName =
        m_host.saveFileName
            ? m_host.saveFileName()
            : QFileDialog::getSaveFileName(this, QString(), QString(),
                                           "SQL Script (*.sql);;Text file (*.txt);;List (*.lst);;"
                                           "All supported (*.txt *.lst *.sql *.ora);;All files (*);;Ora files (*.ora)");
    if (fileName.isEmpty())
        return;
    // A name without a suffix gets ".SQL": "log" becomes "log.SQL", while "log.txt" stays as it
    // is.
    saveToFile(QFileInfo(fileName).suffix().isEmpty() ? fileName + ".SQL" : fileName);
}

QString THistoryForm::printText() const
{
    QStringList lines;
    lines.reserve(m_model->rowCount());
    for (const HistoryModel::Row &row : m_model->rows())
        lines.append(row.caption + u' ' + row.subItems.join(u' '));
    return lines.join(TextFiles::LineEnd);
}

void THistoryForm::HistoryPrint()
{
    const QString text = printText();
    if (m_host.printText) {
        m_host.printText(text);
        return;
    }
    // There is no print dialog; the printer's default settings are used.
    QPrinter printer;
    QTextDocument document;
    document.setPlainText(text);
    document.print(&printer);
}

void THistoryForm::HistoryCopySQL()
{
    const int row = currentViewRow();
    if (row >= 0)
        QApplication::clipboard()->setText(m_model->row(m_proxy->mapToSource(m_proxy->index(row, 0)).row()).subItem(0));
}

void THistoryForm::HistoryCopyResult()
{
    const int row = currentViewRow();
    if (row >= 0)
        QApplication::clipboard()->setText(m_model->row(m_proxy->mapToSource(m_proxy->index(row, 0)).row()).subItem(2));
}

void THistoryForm::HistorySearch()
{
    const QString current = StrHistoryFilter();
    QString text;
    if (m_host.inputText) {
        text = m_host.inputText("Find text", "Enter text :", current);
    } else {
        bool ok = false;
        // Cancel keeps the current text, so Find applies it again. The host's inputText result is
        // used as it comes.
        text = QInputDialog::getText(this, "Find text", "Enter text :", QLineEdit::Normal, current, &ok);
        if (!ok)
            text = current;
    }
    Find(text);
}

void THistoryForm::Filter1()
{
    TFilterForm *form = filterForm();
    for (int i = 0; i < m_model->rowCount(); ++i) {
        // Connections of all model rows are offered, including rows the filter hides;
        // addConnection skips names already listed.
        if (m_model->subItemCount(i) > 3 && !m_model->textAt(i, HistoryModel::Connection).isEmpty())
            form->addConnection(m_model->subItem(i, 3));
    }
    const bool ok = m_host.execFilter ? m_host.execFilter(*form) : form->exec() == QDialog::Accepted;
    if (!ok)
        return;
    // The marks are copied only when the dialog is accepted, and then the proxy is filtered again.
    form->copyMarksTo(m_filter);
    Filter();
}

QString THistoryForm::analyzeText() const
{
    QHash<QString, int> counts;
    const int total = m_proxy->rowCount();
    // Only rows the filter lets through are counted, keyed by subItem(1).
    for (int viewRow = 0; viewRow < total; ++viewRow)
        ++counts[m_model->row(m_proxy->mapToSource(m_proxy->index(viewRow, 0)).row()).subItem(1)];
    QString report;
    // Kinds outside TDbFilter::kinds() count toward the total but get no line. Example: 3 SELECT
    // rows and 2 ERROR rows give "SELECT : 3" and "ERROR : 2" if both are listed kinds, 0 for
    // every other kind, and "Total count : 5".
    for (const QString &kind : TDbFilter::kinds())
        report += kind + QStringLiteral(" : ") + QString::number(counts.value(kind)) + u' ' + TextFiles::LineEnd;
    report += QStringLiteral("---") + TextFiles::LineEnd;
    report += QStringLiteral("Total count : %1").arg(total);
    return report;
}

void THistoryForm::Analyze()
{
    if (m_host.openDescription)
        m_host.openDescription(analyzeText(), "Information");
}

QString THistoryForm::openAsSqlText() const
{
    const QString delimiter = Cfg::GetString("SQLDelimiter", ";");
    QString text;
    // The selected rows come in view order, each statement followed by the configured delimiter
    // (";" unless set otherwise) and a line end.
    for (const int row : selectedRows())
        text += m_model->row(row).subItem(0) + delimiter + TextFiles::LineEnd;
    return text;
}

void THistoryForm::HistorySQL()
{
    const QString text = openAsSqlText();
    // With no selection the text is empty and nothing opens.
    if (!text.isEmpty() && m_host.openSql)
        m_host.openSql(text, QString(), true);
}

void THistoryForm::HistorySearchWeb()
{
    const int row = currentViewRow();
    if (row >= 0 && m_host.searchWeb)
        m_host.searchWeb(m_model->row(m_proxy->mapToSource(m_proxy->index(row, 0)).row()).subItem(2));
}

void THistoryForm::sortByColumn(int column)
{
    m_columnToSort = column;
    int &sign = m_sortSigns[column];
    // Each column keeps its own sign: the first click sorts ascending and each further click on
    // that column reverses the order, while the other columns keep their signs.
    sign = sign == 0 ? 1 : -sign;
    m_proxy->sort(column, sign > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    m_view->horizontalHeader()->setSortIndicator(column, sign > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void THistoryForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        // The status text is passed only while a row is current; otherwise an empty string is
        // passed.
        if (m_host.searchCommands)
            m_host.searchCommands(currentViewRow() >= 0 ? m_statusText : QString());
        return;
    }
    if ((event->modifiers() & Qt::ControlModifier) && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal)) {
        m_view->resizeColumnsToContents();
        return;
    }
    QWidget::keyPressEvent(event);
}
