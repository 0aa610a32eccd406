#pragma once

#include "platform/ado/TFieldType.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class ActionTable;
struct FileDialogSetup;
class QAction;
class QComboBox;
class QToolBar;
class QTreeWidget;
class TADOQuery;

// The "Parameters" panel: the input parameters of the active SQL editor's execution query. The query sends
// its statement unchanged with this list bound in order, so values never become part of the SQL text.
class TFParam : public QWidget
{
    Q_OBJECT

public:
    // The open dialog's filter.
    static const QString FileFilter;

    explicit TFParam(QWidget *parent = nullptr);

    // The tool window the main window docks; created with it.
    static void registerWindow();

    static QString TypeTostr(TFieldType type);
    static TFieldType StrToType(const QString &word);
    // "insert into  values (:a,:b);" for the parameter names in list order.
    static QString insertScript(const QStringList &names);

    // Refills the list from the rows an editor reports (name, type ordinal, value, value length).
    void showEditorRows(const QList<QStringList> &rows);
    // Refills the list from a parameter list.
    void showParameters(const TADOQuery &query);
    // The list's rows (name, type name, value, value size).
    QList<QStringList> rows() const;
    // The type chosen for new values.
    TFieldType chosenType() const;

    // Commands.
    void AddParam();
    void AddBlobParam();
    void AddClobParam();
    void DeleteParam();
    void ClearParams();
    void UpdateParams();
    void RenameParam();
    void SetValue();
    void GenerateSQL();
    void LoadParams();
    void SaveParams();
    void LinkParams();

    QTreeWidget *ParamBox = nullptr;
    QComboBox *Types = nullptr;
    QAction *action(const QString &name) const;

private:
    TADOQuery *query() const;
    void refresh();
    void addFileParam(TFieldType type);
    void paintRows();
    int selectedIndex() const;
    std::optional<QString> ask(const QString &caption, const QString &prompt, const QString &value) const;
    // A file dialog over the panel's window.
    FileDialogSetup fileDialog(const QString &filter) const;

    ActionTable *m_actions = nullptr;
    QToolBar *m_toolBar = nullptr;
};
