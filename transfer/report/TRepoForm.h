#pragma once

#include "transfer/report/ReportRunner.h"

#include <QDialog>
#include <QList>
#include <QString>

class ActionTable;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class SyntaxEditor;

// The "Report builder": saves titled queries (simple reports) and lists of other reports (nested reports) as
// ".rep" files in the reports folder, runs them on its own connection into HTML pages in the results folder and
// keeps a run count per report that orders its list. The main window's ten report entries show its first rows.
class TRepoForm : public QDialog
{
    Q_OBJECT

public:
    // Columns of the report list.
    enum ReportColumn { FileNameColumn, TitleColumn, TypeColumn, RunCountColumn };
    static constexpr int ReportImage = 180;
    static constexpr int ResultImage = 176;

    explicit TRepoForm(QWidget *parent = nullptr);
    ~TRepoForm() override;

    // The program's one builder, created on first use.
    static TRepoForm *instance();
    static void resetInstance();
    // The main window's report commands.
    static void registerWindow();
    // The builder shown modally on a script and its connection string, or on the connection alone.
    static void showReportFromSql(const QString &sql, const QString &connectionString);
    static void showReportBuilder(const QString &connectionString);

    QComboBox *ConnectionList = nullptr;
    QPushButton *CloseButton = nullptr;
    QLineEdit *ReportTitle = nullptr;
    QLineEdit *ReportFileName = nullptr;
    QPushButton *SaveButton = nullptr;
    QCheckBox *Nested = nullptr;
    QTabWidget *Pages = nullptr;
    SyntaxEditor *SqlScript = nullptr;
    QListWidget *IncludedFiles = nullptr;
    QTreeWidget *ReportList = nullptr;
    QTreeWidget *ResultList = nullptr;
    // The page of the chosen result, shown without scripts.
    QTextBrowser *Preview = nullptr;
    QLabel *Warning = nullptr;
    QMenu *ReportMenu = nullptr;
    QMenu *ResultMenu = nullptr;
    ActionTable *Actions = nullptr;
    QAction *action(const QString &name) const;

    ReportRunner &runner() { return m_runner; }

    void PrepareReport(const QString &Sql, const QString &Cs);
    void ShowReport(int Tag);
    void OpenFolderExecute();

    void LoadReportList();
    void LoadResultList();
    // The file names and titles of the report list's rows, in list order.
    QStringList reportNames() const;
    QString reportTitle(int row) const;
    bool selectReport(const QString &fileName);
    bool selectResult(const QString &fileName);

    void SaveExecute();
    void EditExecute();
    // The page for "Nested"; on: "Included files" refilled with every report file, none ticked.
    void NestedChanged(bool on);
    // Runs the selected report; its page's path, or empty text when no report is selected.
    QString GenerateReport();
    void GenerateAndRunExecute();
    void UpExecute();
    void DownExecute();
    void DeleteReportExecute();
    void DeleteResultExecute();
    void OpenReportExecute();
    void OpenResultFolderExecute();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createActions();
    void showNestedPage(bool nested);
    void fillIncludedFiles();
    void fillConnections(const QString &selectName);
    void changeRunCount(int delta);
    void showPreview(QTreeWidgetItem *item);
    QString selectedReport() const;
    QString selectedResult() const;

    ReportRunner m_runner;
};
