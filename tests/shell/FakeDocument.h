/*
 * Provides FakeDocument, a document window that implements IEditorDocument with plain fields, and
 * FakeFactoryScope, which installs it into FormFactory. The scope resets the factory, unregisters
 * the eight listed document kinds, registers a creator that builds a FakeDocument for each
 * requested kind, and makes its own strip the factory's page bin; its destructor closes all forms
 * and undoes the registrations. Tests reach a created document through fake(), inject failures
 * through failText, failOpen and nextFailOpen, and read back the calls made to it from the
 * counters and editorCalls.
 */
#pragma once

#include "foundation/text/TextFiles.h"
#include "shell/FormFactory.h"
#include "shell/IEditorDocument.h"
#include "tests/support/TestServices.h"

#include <QTabWidget>
#include <QWidget>

#include <ostream>
#include <stdexcept>

// Lets googletest print QString values in quotes in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// A document window that records what the factory asks of it.
class FakeDocument : public QWidget, public IEditorDocument
{
public:
    // A window without its own connection takes the pane's, except a Table window, which keeps an
    // empty one.
    FakeDocument(DocumentKind kind, const DocumentArgs &args)
        : m_kind(kind)
        , m_args(args)
        // As an editor does, a window given a file and no text reads the file.
        , m_text(args.text.isEmpty() && !args.fileName.isEmpty()
                     ? TextFiles::readLines(args.fileName).join(QLatin1Char('\n'))
                     : args.text)
        , m_connection(args.connection.isEmpty() && kind != DocumentKind::Table ? args.paneConnection : args.connection)
        , m_note(args.note)
        , m_fileName(args.fileName)
    {
        // Without a note the title is "Doc " and the first 12 characters of the text: "select *
        // from users" gives "Doc select * fro".
        setWindowTitle(m_note.isEmpty() ? QStringLiteral("Doc ") + m_text.left(12) : m_note);
    }

    DocumentKind kind() const override { return m_kind; }
    QWidget *widget() override { return this; }
    QString text() const override
    {
        // Set by a test to see how callers cope with an editor whose text cannot be read.
        if (failText)
            throw std::runtime_error("the editor went away");
        return m_text;
    }
    void setText(const QString &text) override { m_text = text; }
    QString connectionName() const override { return m_connection; }
    QString note() const override { return m_note; }
    void setNote(const QString &note) override { m_note = note; }
    QString fileName() const override { return m_fileName; }
    void open() override
    {
        // A non-empty failOpen makes open throw with that text as the message.
        if (!failOpen.isEmpty())
            throw std::runtime_error(failOpen.toStdString());
    }
    bool hasSelectedText() const override { return !selection.isEmpty(); }
    QString selectedText() const override { return selection; }
    // Appends to the whole text and leaves selection as it is.
    void replaceSelectedText(const QString &text) override { m_text += text; }
    void focusEditor() override { ++focused; }
    void execute() override { ++executed; }
    bool isModified() const override { return modified; }
    TADOConnection *connection() override { return database; }

    // The editor interface: searches find the text anywhere; moves and the rest are only recorded.
    void refactor(int tag) override { editorCalls.append(QStringLiteral("refactor %1").arg(tag)); }
    void deleteKey(int tag) override { editorCalls.append(QStringLiteral("deleteKey %1").arg(tag)); }
    QString selectWordAtCaret() override { return {}; }
    // Matches ignore the three flags: any occurrence of the text counts, case included.
    bool findText(const QString &text, bool, bool, bool) override
    {
        editorCalls.append(QStringLiteral("find ") + text);
        return m_text.contains(text);
    }
    // Newlines plus one, so empty text counts as one line.
    int lineCount() const override { return int(m_text.count(QLatin1Char('\n'))) + 1; }
    void gotoLine(int line) override { editorCalls.append(QStringLiteral("goto %1").arg(line)); }
    void saveCopy(const QString &fileName) override { editorCalls.append(QStringLiteral("saveCopy ") + fileName); }
    void pauseWatch(bool) override {}
    QTabWidget *resultPages() override { return nullptr; }

    const DocumentArgs &args() const { return m_args; }

    bool failText = false;
    bool modified = false;
    QString failOpen;
    // The editor's open connection, if the test gives it one.
    TADOConnection *database = nullptr;
    QString selection;
    int focused = 0;
    int executed = 0;
    QStringList editorCalls;

private:
    DocumentKind m_kind;
    DocumentArgs m_args;
    QString m_text;
    QString m_connection;
    QString m_note;
    QString m_fileName;
};

inline FakeDocument *fake(IDocumentForm *document)
{
    // nullptr for a form that is no FakeDocument.
    return dynamic_cast<FakeDocument *>(document);
}

// Registers fake creators for the given kinds and a strip; undoes it all at the end.
class FakeFactoryScope
{
public:
    explicit FakeFactoryScope(std::initializer_list<DocumentKind> kinds)
    {
        FormFactory::reset();
        // Clears these kinds first so that only the requested ones have creators during the test.
        for (DocumentKind kind :
             {DocumentKind::SqlEditor, DocumentKind::Table, DocumentKind::Description, DocumentKind::Chart,
              DocumentKind::Form, DocumentKind::Extractor, DocumentKind::Console, DocumentKind::Result})
            FormFactory::unregisterCreator(kind);
        for (DocumentKind kind : kinds)
            FormFactory::registerCreator(kind, [kind, this](const DocumentArgs &args) -> IDocumentForm * {
                auto *document = new FakeDocument(kind, args);
                // nextFailOpen is checked against the text when the document is made: a text
                // listed there gives a document whose open throws "cannot open " and the text.
                if (nextFailOpen.contains(args.text))
                    document->failOpen = QStringLiteral("cannot open ") + args.text;
                return document;
            });
        FormFactory::setPageBin(&strip);
    }
    ~FakeFactoryScope()
    {
        // Forms are closed while the strip and creators still exist, before the factory is reset.
        FormFactory::CloseAll();
        FormFactory::reset();
        for (DocumentKind kind :
             {DocumentKind::SqlEditor, DocumentKind::Table, DocumentKind::Description, DocumentKind::Chart,
              DocumentKind::Form, DocumentKind::Extractor, DocumentKind::Console, DocumentKind::Result})
            FormFactory::unregisterCreator(kind);
    }

    QStringList captions() const
    {
        QStringList result;
        for (int i = 0; i < strip.count(); ++i)
            result.append(FormFactory::isPlusPage(&strip, i) ? QStringLiteral("+") : strip.widget(i)->windowTitle());
        return result;
    }

    QTabWidget strip;
    // The failures reported while the scope lived.
    static QStringList reports() { return TestServices::get().messageTexts(); }
    // Table names (or texts) whose open() fails.
    QStringList nextFailOpen;
};
