/*
 * A frameless tool window that lists completion rows for a SQL editor and writes the chosen row
 * back into it. contextRows asks SqlContext what the caret wants, then merges rows from the
 * editor's connection catalogue, the CompletionList sources, the keywords and the script's words,
 * listing each caption once regardless of case. showRows stores each row's image and insert text
 * as item data, and InsertText reads them back. Tables, columns and script words are cached in
 * members until forgetSession, which runs on closing and when the editor changes; a change of
 * connection clears the tables and columns. Keys and clicks in the list, and deactivation once the
 * list has been entered, lead to closeNow, which hides the window and gives focus back to the
 * editor if the popup had it.
 */
#include "workbench/completion/TFormCode.h"

#include "connections/tree/TConnectCenter.h"
#include "shell/AllImages.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/SingleWindow.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "workbench/completion/SqlContext.h"
#include "workbench/snippets/TPatternForm.h"
#include "workbench/sqlform/TSQLForm.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data on column 0: the CompletionImage value, and the text to insert in place of the caption
// (empty means the caption itself).
constexpr int ImageRole = Qt::UserRole;
constexpr int TextRole = Qt::UserRole + 1;

// Keys whose release in the list closes a popup that is still visible.
bool isClosingKey(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
           key == Qt::Key_Semicolon;
}

} // namespace

TFormCode::TFormCode(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormCode"));
    // Showing the popup leaves the focus in the editor so typing continues there; only focusFirst
    // activates the window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(PopupWidth, PopupHeight);

    TextList = new QTreeWidget(this);
    TextList->setObjectName(QStringLiteral("TextList"));
    TextList->setColumnCount(2);
    TextList->setHeaderHidden(true);
    TextList->setRootIsDecorated(false);
    TextList->setColumnWidth(0, 280);
    TextList->setColumnWidth(1, 100);
    TextList->setSelectionBehavior(QAbstractItemView::SelectRows);
    TextList->setSelectionMode(QAbstractItemView::SingleSelection);
    TextList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TextList->setMouseTracking(true);
    TextList->setUniformRowHeights(true);
    // The list's filter handles its keys; the viewport's filter notices the mouse entering, which
    // sets Opened.
    TextList->installEventFilter(this);
    TextList->viewport()->installEventFilter(this);
    // A click picks an entry as editors' completion lists do; the double click's first click already did.
    connect(TextList, &QTreeWidget::itemClicked, this, guarded([this] { insertAndClose(); }));

    CodeEnter = new QLineEdit(this);
    CodeEnter->setObjectName(QStringLiteral("CodeEnter"));
    // Never shown; it only holds the entered word, set by UpdateCodeCompletion and loadLists.
    CodeEnter->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TextList);

    InitForm();
}

TFormCode::~TFormCode() = default;

void TFormCode::install()
{
    // Fills two source callbacks. Each looks up its panel on every call and returns an empty list
    // when the panel, the main form or the connection tree is missing.
    TFormCode *popup = SingleWindow<TFormCode>::instance(nullptr);
    CompletionList::Sources &sources = popup->list().sources();
    sources.snippetNames = [] {
        const TPatternForm *snippets = TPatternForm::panel();
        return snippets ? snippets->GetTemplates() : QStringList();
    };
    sources.paneTables = [](const QString &connection) {
        TAForm *main = FormControl::MainForm();
        auto *pane = main ? qobject_cast<TConnectCenter *>(main->toolWindow(QStringLiteral("ConnectCenter"))) : nullptr;
        return pane && pane->ConnectLst ? CompletionList::tablesOfTree(*pane->ConnectLst, connection) : QStringList();
    };
}

TFormCode *TFormCode::instance()
{
    return SingleWindow<TFormCode>::current();
}

void TFormCode::ShowTemplate()
{
    // Does nothing unless the current SQL form's widget is a TSQLForm.
    if (auto *form =
            FormFactory::GetSQLForm() ? qobject_cast<TSQLForm *>(FormFactory::GetSQLForm()->widget()) : nullptr)
        form->CodeCompletionExecute();
}

void TFormCode::setTableColumns(const QList<QPair<QString, QString>> &columns)
{
    TFormCode *popup = instance();
    if (!popup)
        return;
    // Removes every earlier TableColumn row first, so columns from an earlier table do not linger.
    popup->DeleteElement(CompletionImage::TableColumn);
    for (const auto &[name, type] : columns)
        popup->AddElement(name, type, CompletionImage::TableColumn);
}

void TFormCode::reloadList(const QString &prefix)
{
    if (TFormCode *popup = instance())
        popup->LoadTemplate(prefix);
}

void TFormCode::InitForm()
{
    m_list.InitForm();
    if (IDocumentForm *editor = FormFactory::currentEditor()) {
        if (auto *form = qobject_cast<TSQLForm *>(editor->widget()))
            placeAt(form->CalculatePosition());
    }
}

void TFormCode::SetConnection(const QString &name)
{
    // The caches are dropped only for a different name; selecting the same connection again keeps
    // them.
    if (name != m_list.connection()) {
        m_tables.reset();
        m_fields.clear();
    }
    m_list.SetConnection(name);
}

void TFormCode::UpdateCodeCompletion(const QString &word)
{
    CodeEnter->setText(word);
    LoadTemplate(word);
}

void TFormCode::LoadTemplate(const QString &filter)
{
    showRows(m_list.LoadTemplate(filter));
}

void TFormCode::setEditor(QWidget *editor)
{
    // The same editor again keeps the session's caches.
    if (editor != m_editor) {
        forgetSession();
        m_editor = editor;
    }
}

TSQLForm *TFormCode::editor() const
{
    return qobject_cast<TSQLForm *>(m_editor.data());
}

void TFormCode::refreshList()
{
    showRows(contextRows());
}

void TFormCode::loadLists()
{
    CodeEnter->setText(m_enteredCode);
    showRows(contextRows());
}

QList<CompletionItem> TFormCode::contextRows()
{
    TSQLForm *form = editor();
    // Without a TSQLForm editor, only the list's own sources are offered, filtered by the trailing
    // word of the entered code.
    if (!form)
        return m_list.LoadTemplate(SqlContext::trailingWord(m_enteredCode));
    const QString text = form->GSQL->text();
    const int caret = form->GSQL->caretPosition();
    const SqlContext context = SqlContext::at(text, caret, m_enteredCode);
    QList<CompletionItem> rows;
    QSet<QString> listed;
    // add records each caption case-folded. addNew also requires a match with the filter and skips
    // captions already listed, so earlier sources win: catalogue rows, then list sources, then
    // keywords, then script words.
    const auto add = [&](const CompletionItem &item) {
        listed.insert(item.caption.toCaseFolded());
        rows.append(item);
    };
    const auto addNew = [&](const CompletionItem &item) {
        if (CompletionList::matches(item.caption, context.filter) && !listed.contains(item.caption.toCaseFolded()))
            add(item);
    };

    // In a field context only the columns of the resolved table are offered: with "FROM emp e" in
    // the text, "e.na" lists the columns of emp that match "na".
    if (context.kind == SqlContext::Kind::Field) {
        const QString table = SqlContext::resolveTable(text, caret, context.qualifier);
        for (const QString &field : catalogueFields(table))
            addNew({field, table, CompletionImage::Field, quotedName(field)});
        return rows;
    }
    if (context.kind == SqlContext::Kind::Table) {
        for (const QString &table : catalogueTables())
            addNew({table, QString(), CompletionImage::Table, quotedName(table)});
    }
    // These rows use add, not addNew, because LoadTemplate has already applied the filter.
    for (const CompletionItem &item : m_list.LoadTemplate(context.filter)) {
        // The pane's tables are often the ones the connection just listed.
        if (context.kind != SqlContext::Kind::Table || item.image != CompletionImage::Table ||
            !listed.contains(item.caption.toCaseFolded()))
            add(item);
    }
    for (const QString &keyword : SqlContext::keywords())
        addNew({keyword, QString(), CompletionImage::Keyword, QString()});
    // Script words are read once per session, so words typed later, and the caret position they
    // exclude, stay as they were at the first read.
    if (!m_scriptWords)
        m_scriptWords = SqlContext::scriptWords(text, caret);
    for (const QString &word : std::as_const(*m_scriptWords))
        addNew({word, QString(), CompletionImage::ScriptWord, QString()});
    return rows;
}

QStringList TFormCode::catalogueTables()
{
    TSQLForm *form = editor();
    // With no editor nothing is cached, and an empty list is returned.
    if (m_tables || !form)
        return m_tables.value_or(QStringList());
    // Marked as read before connecting, so a failed or unconnected lookup gives an empty list and
    // is not tried again during the session.
    m_tables = QStringList();
    try {
        form->ConnectToCurrentDB();
        if (form->Selected.connected()) {
            QStringList names;
            form->Selected.GetTableNames(names);
            m_tables = names;
        }
    } catch (const std::exception &) {
        // Completion only offers what it can read; a connection that fails shows its error when the user runs
        // a statement, not on every key typed.
    }
    return *m_tables;
}

QStringList TFormCode::catalogueFields(const QString &table)
{
    TSQLForm *form = editor();
    const QString key = table.toCaseFolded();
    // Keyed by the case-folded table name; an empty result is cached as well.
    if (!form || m_fields.contains(key))
        return m_fields.value(key);
    QStringList names;
    try {
        form->ConnectToCurrentDB();
        if (form->Selected.connected()) {
            form->Selected.GetFieldNames(table, names);
            // A dotted name with no columns is tried again without its part before the first dot:
            // "s.t" becomes "t", "a.b.c" becomes "b.c".
            const qsizetype dot = table.indexOf(u'.');
            if (names.isEmpty() && dot >= 0)
                form->Selected.GetFieldNames(table.mid(dot + 1), names);
        }
    } catch (const std::exception &) {
        // As for the tables: no columns rather than an error box while typing.
    }
    m_fields.insert(key, names);
    return names;
}

QString TFormCode::quotedName(const QString &name) const
{
    TSQLForm *form = editor();
    // An empty result means the caption is inserted as it is; this applies without a connected
    // editor and for any dotted name.
    if (!form || !form->Selected.connected() || name.contains(u'.'))
        return QString();
    const QString quoted = form->Selected.quoteIdentifier(name);
    // A name the connection leaves unchanged needs no special insert text.
    return quoted == name ? QString() : quoted;
}

void TFormCode::showRows(const QList<CompletionItem> &items)
{
    TextList->clear();
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(items.size());
    for (const CompletionItem &item : items) {
        // The items are made without a parent, and addTopLevelItems takes them over; clear deleted
        // the earlier rows.
        auto *node = new QTreeWidgetItem({item.caption, item.subItem});
        node->setIcon(0, AllImages::icon(item.image));
        node->setData(0, ImageRole, item.image);
        node->setData(0, TextRole, item.text);
        nodes.append(node);
    }
    TextList->addTopLevelItems(nodes);
}

// Rebuilds items from the tree's text and item data, the reverse of showRows.
QList<CompletionItem> TFormCode::rows() const
{
    QList<CompletionItem> items;
    for (int i = 0; i < TextList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *node = TextList->topLevelItem(i);
        items.append(
            {node->text(0), node->text(1), node->data(0, ImageRole).toInt(), node->data(0, TextRole).toString()});
    }
    return items;
}

QString TFormCode::LoadFromFile() const
{
    const QTreeWidgetItem *node = TextList->currentItem();
    return node ? CompletionList::LoadFromFile(node->text(0)) : QString();
}

void TFormCode::InsertText(const QString &suffix)
{
    if (TextList->topLevelItemCount() == 0)
        return;
    // When no row is selected the first row is used, so any inserting key inserts something
    // whenever the list has rows.
    if (!TextList->currentItem() || !TextList->currentItem()->isSelected())
        TextList->setCurrentItem(TextList->topLevelItem(0));
    const QTreeWidgetItem *node = TextList->currentItem();
    QString text;
    // A Module row inserts its file's text instead of its caption, and the suffix is not added to
    // it.
    if (node->data(0, ImageRole).toInt() == CompletionImage::Module) {
        text = LoadFromFile();
    } else {
        const QString quoted = node->data(0, TextRole).toString();
        text = (quoted.isEmpty() ? node->text(0) : quoted) + suffix;
    }
    // Without a TSQLForm editor the word goes through FormFactory::UpdateSQLWord.
    if (TSQLForm *form = editor())
        form->replaceWordAtCaret(text);
    else
        FormFactory::UpdateSQLWord(text);
}

void TFormCode::insertAndClose()
{
    InsertText(QString());
    closeNow();
}

void TFormCode::chooseCurrent()
{
    insertAndClose();
}

void TFormCode::showPopup()
{
    // Cleared so that deactivation closes the window only after the user has entered the list, by
    // mouse or through focusFirst.
    Opened = false;
    show();
    raise();
}

void TFormCode::closePopup()
{
    // The editor closes the window when it loses the focus; it loses it to this window when the list takes
    // the focus, and then the window stays.
    if (isActiveWindow())
        return;
    closeNow();
}

void TFormCode::closeNow()
{
    // Read before hide, since hiding can change the active window; focus goes back to the editor
    // only if the popup had it, so a close caused by the editor losing focus does not pull the
    // focus back.
    const bool hadFocus = isActiveWindow();
    hide();
    m_codeOpen = false;
    m_enteredCode.clear();
    Opened = false;
    forgetSession();
    if (TSQLForm *form = editor(); form && hadFocus) {
        form->activateWindow();
        form->GSQL->setFocus();
    }
}

void TFormCode::forgetSession()
{
    // Runs on every close and editor change, so the next opening reads the catalogue and script
    // again.
    m_tables.reset();
    m_fields.clear();
    m_scriptWords.reset();
}

bool TFormCode::focusFirst()
{
    if (TextList->topLevelItemCount() == 0)
        return false;
    TextList->setCurrentItem(TextList->topLevelItem(0));
    Opened = true;
    raise();
    activateWindow();
    TextList->setFocus();
    return true;
}

bool TFormCode::eventFilter(QObject *watched, QEvent *event)
{
    // The mouse entering the list marks it as used, which lets a later deactivation close the
    // window.
    if (watched == TextList->viewport() && event->type() == QEvent::Enter) {
        Opened = true;
    } else if (watched == TextList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        bool handled = true;
        // Return, Enter, Space, Escape and Backspace are consumed; any other key reaches the tree,
        // for example to move the selection.
        SlotGuard::run([&] {
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
                insertAndClose();
            else if (key == Qt::Key_Escape || key == Qt::Key_Backspace)
                closeNow();
            else
                handled = false;
        });
        return handled;
    } else if (watched == TextList && event->type() == QEvent::KeyRelease) {
        // A Semicolon press is passed on to the tree, so its release is what closes the window.
        if (isClosingKey(static_cast<QKeyEvent *>(event)->key()) && isVisible())
            SlotGuard::run([&] { closeNow(); });
    }
    return QWidget::eventFilter(watched, event);
}

bool TFormCode::event(QEvent *event)
{
    // Deactivation closes the popup only once it has been entered and while it is visible.
    if (event->type() == QEvent::WindowDeactivate && Opened && isVisible())
        SlotGuard::run([&] { closeNow(); });
    return QWidget::event(event);
}
