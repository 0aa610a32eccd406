#pragma once

#include "workbench/completion/CompletionList.h"
#include "workbench/sqlform/ICompletionPopup.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TSQLForm;

// The completion popup of the SQL editors: a borderless window on top that lists the candidates beginning
// with the word being typed and replaces that word in the editor with the chosen one. Besides the sources of
// CompletionList it reads the editor around the caret: the columns of a table after "alias.", the tables of
// the editor's connection after FROM, JOIN, UPDATE, INTO and TABLE, the SQL keywords and the script's own
// names. One instance serves the whole run.
class TFormCode : public QWidget, public ICompletionPopup
{
    Q_OBJECT

public:
    static constexpr int PopupWidth = 410;
    static constexpr int PopupHeight = 240;

    explicit TFormCode(QWidget *parent = nullptr);
    ~TFormCode() override;

    // Creates the program's instance (reading "Template.lst" now) and hands it to the SQL editors.
    static void install();
    // The instance made by install; nullptr before.
    static TFormCode *instance();
    // The "Code completion" command of the main window: completion in the active SQL editor.
    static void ShowTemplate();
    // For the table window: its columns (name, code type) take the place of the earlier table's, and the
    // list is rebuilt for a prefix.
    static void setTableColumns(const QList<QPair<QString, QString>> &columns);
    static void reloadList(const QString &prefix);

    QTreeWidget *TextList = nullptr;
    QLineEdit *CodeEnter = nullptr;
    bool Opened = false;

    CompletionList &list() { return m_list; }
    void InitForm();
    void SetConnection(const QString &name);
    void UpdateCodeCompletion(const QString &word);
    // The rows of the list's own sources for a filter (no look at the editor).
    void LoadTemplate(const QString &filter);
    void AddElement(const QString &caption, const QString &subItem, int image)
    {
        m_list.AddElement(caption, subItem, image);
    }
    void DeleteElement(int image) { m_list.DeleteElement(image); }
    void InsertText(const QString &suffix);
    // The module file's text for the selected row.
    QString LoadFromFile() const;
    // The rows shown now.
    QList<CompletionItem> rows() const;

    // What the editors ask of the window.
    bool CodeOpen() const override { return m_codeOpen; }
    void setCodeOpen(bool open) override { m_codeOpen = open; }
    bool isShowing() const override { return isVisible(); }
    QString EnteredCode() const override { return m_enteredCode; }
    void setEnteredCode(const QString &text) override { m_enteredCode = text; }
    void setConnectionName(const QString &name) override { SetConnection(name); }
    void setEditor(QWidget *editor) override;
    void refreshList() override;
    void loadLists() override;
    void placeAt(const QPoint &screenPos) override { move(screenPos); }
    void showPopup() override;
    void closePopup() override;
    void insertCurrent() override { InsertText(QString()); }
    void chooseCurrent() override;
    bool focusFirst() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void showRows(const QList<CompletionItem> &items);
    QList<CompletionItem> contextRows();
    QStringList catalogueTables();
    QStringList catalogueFields(const QString &table);
    QString quotedName(const QString &name) const;
    void insertAndClose();
    void closeNow();
    void forgetSession();
    TSQLForm *editor() const;

    CompletionList m_list;
    QPointer<QWidget> m_editor;
    bool m_codeOpen = false;
    QString m_enteredCode;
    // What the editor's connection told during one opening of the window.
    std::optional<QStringList> m_tables;
    QHash<QString, QStringList> m_fields;
    std::optional<QStringList> m_scriptWords;
};
