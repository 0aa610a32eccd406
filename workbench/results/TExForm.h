#pragma once

#include "platform/ado/TADOConnection.h"
#include "shell/IDocumentForm.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class DataGrid;
class QAction;
class QMenu;
class QPlainTextEdit;
class QTimer;
class QToolBar;
class TADOConnection;
class TADOQuery;

// A result tab: the rows of one statement that an SQL editor ran, in a read-only grid over the tab's own
// query on the editor's connection. It refreshes on a timer, sorts by a column title as the database orders,
// shows its SQL, describes its fields and opens BLOB cells in the BLOB viewer. Closing it closes only its own
// query: the editor's connection, with its transaction, temporary tables and session settings, stays as it is.
class TExForm : public QWidget, public IDocumentForm
{
    Q_OBJECT

public:
    explicit TExForm(QWidget *parent = nullptr);
    ~TExForm() override;

    // The creator the document-tab manager registers for result grids.
    static IDocumentForm *create(const DocumentArgs &args);

    DocumentKind kind() const override { return DocumentKind::Result; }
    QWidget *widget() override { return this; }
    // The statement the tab was opened with.
    QString text() const override { return m_statement; }
    // Closes the query and makes the text its statement.
    void setText(const QString &text) override;
    QString connectionName() const override { return m_connectionName; }
    void setConnectionName(const QString &name) { m_connectionName = name; }
    // Opens the query on Selected, sizes the columns when asked, captions the tab "Result :: %d rows" and
    // returns the record count. Errors pass to the caller and leave the query closed.
    qint64 openQuery(bool autoSize, bool sizeOnlyFields) override;
    // Takes over an open query whose rows a statement already returned: the tab shows them, captions itself
    // and reruns the query's text on a refresh when that text is a plain query.
    void adoptRows(std::unique_ptr<TADOQuery> rows);
    TADOConnection *connection() override { return m_selected; }
    TCustomADODataSet *dataSet() override;

    TADOConnection *Selected() const { return m_selected; }
    void setSelected(TADOConnection *connection);
    // Called before the editor's connection moves to another database: the tab keeps its rows and goes on
    // with a connection of its own to the database they came from, opened when it next reads.
    void keepOwnConnection();
    DataGrid *SelfGrid() const { return m_grid; }
    TADOQuery *SelfQuery() const { return m_query; }
    QPlainTextEdit *Note() const { return m_note; }
    QTimer *UpdTimer() const { return m_timer; }
    QMenu *EasyMnu() const { return m_menu; }
    bool SortAsc() const { return m_sortAsc; }
    QAction *action(const QString &name) const { return m_actions.value(name); }
    // False for a statement that changes data or runs a routine: running it again would repeat its effect,
    // so its rows stay as they are and the refresh commands are off.
    bool canRefresh() const { return m_canRefresh; }

    // Commands.
    void UpdateTimer();
    void UpdateTimerEnable();
    void CopyText();
    void ZipFiles();
    void FieldForm();
    void GetSource();
    void GetInfo();
    void NoteShow();
    void OpenAsUrl();

    // A click on a column title: sorts by that column, ascending first, then descending. A query runs again
    // ordered by the database, so that the order is the server's own; other rows are sorted as fetched.
    void titleClick(int column);
    // The statement, whatever it ends with, as rows ordered by the column at a 1-based position.
    static QString orderedStatement(const QString &statement, int position, bool ascending);
    // Opens the BLOB viewer on the grid's current cell when its field is a BLOB field.
    static void BlobBySender(DataGrid &grid);
    // The bytes the viewer shows for the current value of a field's storage row.
    static QByteArray blobBytes(DataGrid &grid, bool &wideText);

private:
    void createActions();
    // Reopens the query; a failure stops the timer without a message.
    void refresh();
    // Runs the query again on the tab's connection.
    void reopen();
    // Puts the rows into the grid in place of the query shown, which goes.
    void showRows(std::unique_ptr<TADOQuery> rows);
    void setStatement(const QString &statement);

    QString m_statement;
    QString m_connectionName;
    QPointer<TADOConnection> m_selected;
    // Set once the editor has left the tab's database.
    TADOConnection *m_own = nullptr;
    TADOQuery *m_query;
    DataGrid *m_grid;
    QPlainTextEdit *m_note;
    QTimer *m_timer;
    QToolBar *m_toolBar;
    QMenu *m_menu;
    QHash<QString, QAction *> m_actions;
    bool m_sortAsc = false;
    bool m_canRefresh = true;
};
