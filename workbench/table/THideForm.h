#pragma once

#include <QDialog>
#include <QStringList>

class DataGrid;
class QAction;
class QListWidget;
class QPlainTextEdit;
class QToolBar;

// "Show or hide fields": one checkable line per grid column, checked while the column is visible. Column sets
// can be saved to and loaded from files of "name=Y" and "name=N" lines.
class THideForm : public QDialog
{
    Q_OBJECT

public:
    explicit THideForm(QWidget *parent = nullptr);

    // The program's one dialog, created on first use.
    static THideForm &instance();
    // FormFactory.ShowField: fills the list from the grid, shows the dialog modally and applies it on "Apply".
    static void ShowField(DataGrid &grid);

    void CreateFields(const DataGrid *grid);
    bool NeedGenerate() const { return m_needGenerate; }
    void ReturnResult(DataGrid &grid) const;

    // The column-set file's lines for the list, in list order.
    QStringList columnSetLines() const;
    // Sets check marks from column-set lines: a line counts for the entry whose name begins it, followed by
    // "="; the last such line wins; entries without a line keep their mark.
    void applyColumnSet(const QStringList &lines);
    void saveColumnSet(const QString &fileName) const;
    void loadColumnSet(const QString &fileName);

    // Commands.
    void SelectAll();
    void DeselectAll();
    void InvertSelection();
    void ShowAllFields();
    void LoadSet();
    void SaveSet();
    void Apply();
    void CloseForm();

    QListWidget *Fields = nullptr;
    QPlainTextEdit *Note = nullptr;
    QAction *action(const QString &name) const;

    void reject() override;

private:
    void setAll(int mode);

    QToolBar *m_toolBar = nullptr;
    bool m_needGenerate = false;
};
