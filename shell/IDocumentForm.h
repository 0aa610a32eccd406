#pragma once

// What the document strip and FormFactory ask of every window that lives in a document tab. A document
// window is a QWidget that also implements this interface; FormFactory finds it again from the page with
// a cross-cast, so the shell never includes the header of a concrete window.

#include <QString>

class QWidget;
class TADOConnection;
class TCustomADODataSet;

// The kinds FormFactory creates. The first six go into the main window's strip; the console and the
// result grid go into a page control the caller names (the result strip of an editor).
enum class DocumentKind { SqlEditor, Table, Description, Chart, Form, Extractor, Console, Result };

// What a creator is given. FormFactory resolves everything that does not depend on the window's class.
struct DocumentArgs
{
    // Editor script (already the expanded "CopyText" header when the caller gave none and no file; empty for a
    // file whose editor reads the file's text), table name,
    // description text, chart query, console command or the result grid's SQL.
    QString text;
    // The stored connection the caller chose; empty when none was given.
    QString connection;
    // The connection selected in the connection pane at creation: editors and charts fall back to it
    // when connection is empty, table windows do not.
    QString paneConnection;
    QString note;
    // Only set when the file exists.
    QString fileName;
    // Result grids: the open connection to run text on.
    TADOConnection *database = nullptr;
    // Descriptions of a grid: the data set whose fields it describes (text is then the table name).
    TCustomADODataSet *dataSet = nullptr;
    // A tab restored at start: the creator may return a light stand-in that builds the window once the tab is
    // first shown or used, so that many saved tabs start as fast as one.
    bool standIn = false;
};

class IDocumentForm
{
public:
    virtual ~IDocumentForm() = default;

    virtual DocumentKind kind() const = 0;

    // A stand-in answers what saving the tabs and the tab strip ask (text, note, connection, file, modified mark,
    // caption) from what it was given, and hands everything else to the window it builds. FormFactory puts the
    // built window into the stand-in's page.
    virtual bool isStandIn() const { return false; }
    // The window a stand-in stands for, built on the first call; other documents return themselves.
    virtual IDocumentForm *build() { return this; }
    // The window docked into the page. The page owns it: deleting the widget deletes the document. The
    // tab caption is the widget's window title up to its first line break (windowTitleChanged keeps it
    // current).
    virtual QWidget *widget() = 0;

    // The text a saved tab keeps: the editor's whole text, the table-name box, the description text or
    // the chart's query.
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
    // A line break and the text added at the end of the text.
    virtual void appendText(const QString &text) { setText(this->text() + QLatin1Char('\n') + text); }
    // Name of the stored connection chosen in the window (editors, tables, forms).
    virtual QString connectionName() const { return {}; }
    virtual QString note() const { return {}; }
    // The note is the tab caption while it is not empty (editors, tables, descriptions).
    virtual void setNote(const QString &note) { (void)note; }
    // Editors and charts: the file the text came from or was saved to; empty when never saved.
    virtual QString fileName() const { return {}; }
    // The tab's hint, for an editor that read its text from its file: the text's first characters.
    virtual QString hint() const { return {}; }

    // Called once after the window is docked and its page selected, for the work that may fail: a table
    // window opens its table, a generated form runs "Generate", the console runs its command. A failure
    // leaves the tab open and reaches the caller of FormFactory.
    virtual void open() {}
    // Result grids: opens the query on DocumentArgs::database, sizes the columns when autoSize is set
    // (names only with sizeOnlyFields) and returns the record count.
    virtual qint64 openQuery(bool autoSize, bool sizeOnlyFields)
    {
        (void)autoSize;
        (void)sizeOnlyFields;
        return 0;
    }

    // SQL editors. The defaults suit kinds without an editor.
    virtual bool hasSelectedText() const { return false; }
    virtual QString selectedText() const { return {}; }
    // Replaces the selection, or inserts at the caret when nothing is selected.
    virtual void replaceSelectedText(const QString &text) { (void)text; }
    // Selects the word at the caret and replaces it (code completion).
    virtual void replaceWordAtCaret(const QString &word) { (void)word; }
    virtual void focusEditor() {}
    // The "Execute" command.
    virtual void execute() {}
    // The "Save" command.
    virtual void save() {}
    // Text changed since it was last loaded or saved, which closing the tab would lose.
    virtual bool isModified() const { return false; }
    virtual bool wordWrap() const { return false; }
    virtual void setWordWrap(bool on) { (void)on; }
    // Editors refill their connection list and take the pane's selection; table windows switch to their
    // chosen connection.
    virtual void updateConnectionList() {}

    // The window's own database connection after connecting it to its chosen connection (editors); for a
    // table window set up without opening the table. Nothing for other kinds.
    virtual TADOConnection *connection() { return nullptr; }
    // The data set to export: a table window's open table, an editor's current result grid.
    virtual TCustomADODataSet *dataSet() { return nullptr; }
};
