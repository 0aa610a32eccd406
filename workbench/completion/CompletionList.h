#pragma once

#include "workbench/completion/CompletionItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QTreeWidget;

// The candidates of code completion without the window: the words of "Template.lst", the elements other
// windows put in, the snippet names, the modules of "Modules.lst" and the tables of the connection pane, each
// kept when it begins with the filter.
class CompletionList
{
public:
    struct Sources
    {
        // The names the snippets panel offers (TPatternForm::GetTemplates).
        std::function<QStringList()> snippetNames;
        // The table nodes of a connection in the connection pane; empty when it has none.
        std::function<QStringList(const QString &connection)> paneTables;
    };

    Sources &sources() { return m_sources; }

    // Loads "Template.lst" of the data folder and sorts it; a missing file gives no words.
    void InitForm();
    // A data folder without "Template.lst" gets the word list the program brings.
    static void installShipped();
    // The lines of a word file, sorted without regard to case, duplicates kept.
    static QStringList readTemplateWords(const QString &fileName);
    QStringList TemplatesList;

    void SetConnection(const QString &name) { m_connection = name; }
    QString connection() const { return m_connection; }

    // The element list that other windows fill (the table window's columns, image 163).
    void AddElement(const QString &caption, const QString &subItem, int image);
    void DeleteElement(int image);
    QList<CompletionItem> ElementsList() const { return m_elements; }

    // True when the filter is empty or the text begins with it, letter case aside.
    static bool matches(const QString &text, const QString &filter);
    // The candidates in source order.
    QList<CompletionItem> LoadTemplate(const QString &filter) const;

    // The connection node of the tree with that text, then the first node after it whose text contains
    // "Tables": its children's texts after their first ".".
    static QStringList tablesOfTree(const QTreeWidget &tree, const QString &connection);

    struct Module
    {
        QString name;
        QString fileName;
    };
    // The lines of "Modules.lst": the text before the first ":" and the file name after it.
    static QList<Module> modules();
    // The text of the first module of that name (exact case) whose file exists; empty when none does.
    static QString LoadFromFile(const QString &caption);

private:
    Sources m_sources;
    QString m_connection;
    QList<CompletionItem> m_elements;
};
