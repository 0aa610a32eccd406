#pragma once

#include "connections/schema/SchemaFile.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class TConnectCenter;

// The schema builder: lists the schema files, shows one in a grid of categories (shown or not, owner, name
// and source columns) with its SQL, plan statements, direct catalogue switches and delimiter, and creates,
// saves, copies, deletes and checks them. The SQL of the categories travels through the settings store.
class TSchemaConfForm : public QDialog
{
    Q_OBJECT

public:
    TSchemaConfForm(TConnectCenter *center, QWidget *parent = nullptr);

    QListWidget *SchemaX = nullptr;
    QPlainTextEdit *Desc = nullptr;
    QLineEdit *AllSearch = nullptr;
    QTableWidget *TreeCfg = nullptr;
    QComboBox *PlanCommand = nullptr;
    QComboBox *PlanTable = nullptr;
    QCheckBox *TablesDirect = nullptr;
    QCheckBox *DAProc = nullptr;
    QCheckBox *systab = nullptr;
    QComboBox *SQLDelimiter = nullptr;
    QPlainTextEdit *R1 = nullptr;
    QAction *EditorSave = nullptr;
    // The grid row selected last; 0 until a row is selected.
    int SelTag = 0;

    QString GetSQLDelimiter();
    int IndexOfSchema(const QString &Schema);
    void UpdateTreeConfig(const QString &Objtype, const QString &Rowner, const QString &Rname, const QString &Rsource,
                          bool Needcheck);
    void SaveTreeConfig(int Index, bool Check, SchemaFile::Content &content) const;
    void BuildTreeConfig();
    void WriteSchemaFile(const QString &name);
    QCheckBox *categoryBox(int k) const;

    // Commands.
    void ReloadSchemaList();
    void OpenSelected();
    void SelectRow(int row);
    void SaveEditor();
    void LoadFromFile();
    void OpenInSqlEditor();
    void LoadFromSqlEditor();
    void NewSchema();
    void SaveSchema();
    void SaveSchemaAs();
    void DeleteSchema();
    // 1 tick, 2 untick, 3 invert every category box.
    void SetSelection(int Tag);
    void Search(const QString &text);
    // The report of running every category's SQL on the pane's connection; also shown in a description tab.
    QString CheckAll();

private:
    QAction *command(const QString &caption, void (TSchemaConfForm::*handler)());
    QString selectedFileName() const;

    TConnectCenter *m_center;
};
