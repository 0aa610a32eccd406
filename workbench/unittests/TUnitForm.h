#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class ActionTable;
class QAction;
class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class SyntaxEditor;
class TADOConnection;

// The "Unit test" dialog: keeps a suite of SQL tests, runs it on a chosen stored connection and marks each test
// "Success" or "Fail"; suites are list-view XML files.
class TUnitForm : public QDialog
{
    Q_OBJECT

public:
    explicit TUnitForm(QWidget *parent = nullptr);
    ~TUnitForm() override;

    // The program's dialog, made on first use as a child of the main window.
    static TUnitForm &instance();
    // Gives the main window's "SQL Unit Testing" command its handler.
    static void registerCommand();
    static inline const QString CommandName = QStringLiteral("UnitTesting");

    // Commands.
    void NewTests();
    void LoadTests();
    void SaveTests();
    void AddTest();
    void ReplaceTest();
    void DeleteTests();
    // Loads the row into the editors.
    void EditTest(QTreeWidgetItem *row);
    void RunTests();
    void CopyScript();
    // The "Parameters" command.
    void ShowParameters();
    // Fills the connection list and selects the connection pane's choice.
    void FillConnections();

    QAction *action(const QString &name) const;

    QLineEdit *testName = nullptr;
    SyntaxEditor *testSQL = nullptr;
    QComboBox *testAssert = nullptr;
    QLineEdit *NiceValue = nullptr;
    QLineEdit *testMessage = nullptr;
    QComboBox *ConnectLst = nullptr;
    QTreeWidget *testCase = nullptr;
    std::unique_ptr<TADOConnection> Selected;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString chooseFile(bool save);

    ActionTable *m_actions = nullptr;
};
