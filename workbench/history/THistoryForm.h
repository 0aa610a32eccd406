#pragma once

#include "foundation/controls/IFindStrategy.h"
#include "shell/TDbFilter.h"
#include "workbench/history/HistoryModel.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <vector>

class ActionTable;
class HistoryFilterProxy;
class QAction;
class QTableView;
class QToolBar;
class TFilterForm;

// The history panel: every statement the editor tabs ran, with its start time, kind, outcome, connection and
// duration. A plain widget so the main window can put it into any of its panes. Rows are kept in the settings
// store under "Query\History".
class THistoryForm : public QWidget, public IFindStrategy
{
    Q_OBJECT

public:
    static inline const QString StorePrefix = QStringLiteral("Query\\History");

    explicit THistoryForm(TDbFilter &filter, QWidget *parent = nullptr);
    ~THistoryForm() override;

    // Holds back the rows added while it lives: when the outermost batch ends they go into the list in one
    // insertion, and the view scrolls and the status shows the last result once. A script opens one, so that
    // its 10^5 statements cost the list what one does.
    class Batch
    {
    public:
        explicit Batch(THistoryForm &form);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        QPointer<THistoryForm> m_form;
    };

    void AddToHistory(const QString &statement, const QDateTime &start, qint32 rows, const QString &result,
                      const QString &connection);
    // Batch as calls; each beginBatch needs one endBatch.
    void beginBatch();
    void endBatch();
    bool inBatch() const { return m_batchDepth > 0; }
    void LoadHistory();
    void SaveHistory();
    void Find(const QString &text) override;
    // Hides rows by the kind flags and the connection marks of the filter dialog.
    void Filter();

    // The commands, by the names of the panel's action table.
    QAction *action(const QString &name) const;
    void HistoryClear();
    void HistoryDelete();
    void HistoryDeleteAll();
    void HistorySave();
    void HistoryPrint();
    void HistoryCopySQL();
    void HistoryCopyResult();
    void HistorySearch();
    void HistoryFirst();
    void HistoryPrev();
    void HistoryNext();
    void HistoryLast();
    void Filter1();
    void Analyze();
    void HistorySQL();
    void HistorySearchWeb();

    // The list as "Save" writes it and "HistoryPrint" prints it.
    void saveToFile(const QString &fileName) const;
    QString printText() const;
    QString analyzeText() const;
    QString openAsSqlText() const;

    QTableView *view() const { return m_view; }
    HistoryModel *model() const { return m_model; }
    HistoryFilterProxy *proxy() const { return m_proxy; }
    TFilterForm *filterForm();
    QString StrHistoryFilter() const { return m_model->highlight(); }
    int ColumnToSort() const { return m_columnToSort; }
    QString statusText() const { return m_statusText; }
    // The colour of the last result's text; only a failure's colour reaches the status bar.
    QColor statusColour() const { return m_statusColour; }
    // Model rows of the selection, top first in the view's order.
    QList<int> selectedRows() const;
    int currentViewRow() const;

    static int iconForKind(const QString &kind);
    static HistoryModel::Colors readColors();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The rows of a batch, recorded as they come and added to the model some hundreds at a time: the work of a row
    // between two statements of a script then stays small, and the texts of many rows are made in one go.
    struct PendingRow
    {
        QString statement;
        QDateTime start;
        qint64 startMsecs;
        qint64 elapsed;
        qint32 rows;
        bool failed;
        QString result;
        QString connection;
        QString kind;
    };

    void createActions();
    void updateNavigation();
    void showResult(const QString &text);
    void showResult(const QString &text, const QColor &colour);
    void selectViewRow(int row);
    void openViewRow(int row);
    void sortByColumn(int column);
    void removeStoredRows();
    void showHeldRows();
    // Adds one row to the model's held rows.
    void stageRow(const PendingRow &row);
    // Adds the rows recorded so far in a batch.
    void stagePending();
    // The captions are kept for the next row, which mostly repeats them; valid until the next call.
    // msecs: start's epoch milliseconds, which the caller has.
    const QString &timestampCaption(const QDateTime &start, qint64 msecs);
    const QString &elapsedCaption(qint64 msecs);
    const QString &rowsCaption(qint32 rows);

    TDbFilter &m_filter;
    HistoryModel *m_model;
    HistoryFilterProxy *m_proxy;
    QTableView *m_view;
    QToolBar *m_toolBar;
    TFilterForm *m_filterForm = nullptr;
    ActionTable *m_actions = nullptr;
    QHash<int, int> m_sortSigns;
    int m_columnToSort = -1;
    // Leading model rows known to be stored as they are; 0 until the rows were loaded or saved.
    int m_storedRows = 0;
    // Rows the store held after the last load or save.
    int m_storedCount = 0;
    QString m_statusText;
    QColor m_statusColour;
    int m_batchDepth = 0;
    // The last held row's result, for the status line; null while no row is held back.
    QString m_heldOutcome;
    // Statements of the held rows, and how many of them failed.
    int m_heldStatements = 0;
    int m_heldFailures = 0;
    bool m_scrollWhenShown = false;
    std::vector<PendingRow> m_pending;

    // The texts of the last row, which the next row of a script mostly repeats.
    struct Stamp
    {
        bool valid = false;
        bool wholeSeconds = true;
        qint64 key = 0;
        int offset = 0;
        QString text;
    } m_stamp;
    qint64 m_elapsedMsecs = -1;
    QString m_elapsedText;
    // Captions of times under a second, made when first needed: a script's statements flip between a few.
    std::vector<QString> m_shortElapsedTexts;
    std::vector<bool> m_shortElapsedMade;
    qint32 m_rowsCount = -2;
    QString m_rowsText;
};
