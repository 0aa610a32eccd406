#pragma once

#include "connections/designer/TableDesign.h"
#include "platform/ado/TFieldType.h"

#include <QDialog>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolBar;
class TADOConnection;
class TADOQuery;
class TDForm;

// The table designer: columns described in a grid become a CREATE TABLE script, or, for a loaded table, the
// ALTER script from its current columns to the edited ones. The script is previewed live and handed to a new
// SQL editor tab. The grid shows the data rows of Design; the header row is the grid's header.
class TTabForm : public QDialog
{
    Q_OBJECT

public:
    explicit TTabForm(QWidget *parent = nullptr);
    ~TTabForm() override;

    static QString DefaultName();

    TableDesign Design;
    // The last script handed on.
    QString SQLScript;

    QLineEdit *TBLName = nullptr;
    QLineEdit *Comment = nullptr;
    QTableWidget *TableGrid = nullptr;
    QPlainTextEdit *Preview = nullptr;
    QPushButton *Generate = nullptr;
    QToolBar *toolBar = nullptr;
    // The designer's own connection, re-targeted by every AlterTable, and the query that lists the columns.
    TADOConnection *Selected = nullptr;
    TADOQuery *qry = nullptr;

    // Loads a table of the current connection for altering; errors pass to the caller.
    void AlterTable(const QString &TableName);
    // Create mode, as the "Create table" command sets it before showing.
    void setCreateMode();

    QString BuildScript();
    void refreshPreview();
    void GenerateClick();

    void AddItemExecute();
    void DeleteOneRowExecute();
    void ClearExecute();
    void PKExecute();
    void FieldTOPExecute();
    void FieldDOWNExecute();
    void TemplateExecute();
    void SaveTemplateExecute();

    // The grid again from Design, the current cell on row SelIndex.
    void renderGrid();
    QAction *action(const QString &name) const;
    TDForm *templates();
    bool ask(const QString &question, const QString &caption = QString());

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void applyMode();
    // Writes an open type drop-down into its cell.
    void commitEditor();
    TableDesign::Quoting quoting() const;

    TDForm *m_templates = nullptr;
    bool m_rendering = false;
};
