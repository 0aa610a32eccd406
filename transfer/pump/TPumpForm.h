#pragma once

// The "Move data between databases" window: a query on one stored connection, shown in a grid, and the copy of
// its rows into a table on another stored connection (DataPump does the copy). One instance lives for the run;
// both connections stay open between moves.

#include <QString>
#include <QWidget>

#include <functional>

class ActionTable;
class DataGrid;
class QCheckBox;
class QComboBox;
class QListWidget;
class QShowEvent;
class SyntaxEditor;
class TADOConnection;
class TADOQuery;

class TPumpForm : public QWidget
{
    Q_OBJECT

public:
    explicit TPumpForm(QWidget *parent = nullptr);
    ~TPumpForm() override;

    static inline const QString InitialSql = QStringLiteral("select * from t1");
    static inline const QString InitialTable = QStringLiteral("table1");

    // The window the main window's "Move data to another database" command shows, made on first use.
    static TPumpForm *instance(QWidget *parent = nullptr);
    static void resetInstance();
    // Gives the main window's command its handler.
    static void registerWindow();

    // Selects NewName in the connection combo when it lists it; otherwise leaves the combo as it is.
    static void UpdateConnectionName(QComboBox *ConnectionEl, const QString &NewName);

    void FormShow();
    void ConnectExecute();
    void MoveDataExecute();
    void CheckAllExecute();
    void UncheckAllExecute();

    QComboBox *firstBase = nullptr;
    QComboBox *secondBase = nullptr;
    SyntaxEditor *PumpSQL = nullptr;
    DataGrid *DGrid = nullptr;
    QComboBox *TabName = nullptr;
    QCheckBox *NeedNewTable = nullptr;
    QListWidget *ChItems = nullptr;
    SyntaxEditor *Log = nullptr;
    ActionTable *Actions = nullptr;

    TADOConnection *Selected = nullptr;
    TADOQuery *qry = nullptr;
    TADOConnection *Selected2 = nullptr;
    QString OldConnection;
    QString OldConnection2;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setAllChecked(bool checked);
    void writeLog(const std::function<void()> &change);
};
