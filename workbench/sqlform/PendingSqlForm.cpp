#include "workbench/sqlform/PendingSqlForm.h"

#include "connections/ConnectionName.h"
#include "connections/ConnectionStore.h"
#include "platform/files/FileError.h"
#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/files/EditorFiles.h"
#include "workbench/files/RecentFiles.h"
#include "workbench/files/ScriptFile.h"
#include "workbench/sqlform/TSQLForm.h"

#include <QMetaObject>
#include <QStringList>
#include <QTabWidget>

namespace {

// The entry the editor's connection list would select: the wanted name when it is stored (letter case aside),
// else the last used connection, else the first one.
// The stored connections, read once for all the tabs of one restore.
const QStringList &connectionNames()
{
    static QStringList names;
    static quint64 round = 0;
    const quint64 now = FormFactory::restoreRound();
    if (now == 0 || now != round) {
        names.clear();
        ListConnections(names);
        round = now;
    }
    return names;
}

QString chosenConnection(const DocumentArgs &args)
{
    const QStringList &names = connectionNames();
    const QString last = FormFactory::GetLastConnection();
    QString wanted = args.connection.isEmpty() ? args.paneConnection : args.connection;
    if (wanted.isEmpty())
        wanted = last;
    for (const QString &name : std::as_const(names)) {
        if (QString::compare(name, wanted, Qt::CaseInsensitive) == 0)
            return name;
    }
    for (const QString &name : std::as_const(names)) {
        if (ConnectionName::same(name, last))
            return name;
    }
    return names.isEmpty() ? QString() : names.front();
}

} // namespace

PendingSqlForm::PendingSqlForm(const DocumentArgs &args, const QString &text, bool modified, const FileStamp &seen)
    : m_args(args)
    , m_text(text)
    , m_modified(modified)
    , m_seen(seen)
{
    setObjectName(QStringLiteral("PendingSqlForm"));
    m_args.connection = chosenConnection(args);
    if (!m_args.fileName.isEmpty())
        RecentFiles::AddtoLastFiles(m_args.fileName);
    updateCaption();
}

PendingSqlForm *PendingSqlForm::standIn(const DocumentArgs &args)
{
    if (args.fileName.isEmpty())
        return new PendingSqlForm(args, args.text, false);
    // A tab whose text is empty takes the file's; a file that cannot be read is reported by the editor itself.
    if (args.text.isEmpty())
        return nullptr;
    ScriptFile file;
    QString onDisk;
    try {
        onDisk = file.load(args.fileName);
    } catch (const FileError &) {
        return nullptr;
    }
    // As the editor does: a text with the file's lines shows the file, another text is unsaved work.
    if (EditorFiles::sameLines(onDisk, args.text))
        return new PendingSqlForm(args, onDisk, false, file.recorded());
    return new PendingSqlForm(args, args.text, true, file.recorded());
}

IDocumentForm *PendingSqlForm::built() const
{
    return m_built ? dynamic_cast<IDocumentForm *>(m_built.data()) : nullptr;
}

IDocumentForm *PendingSqlForm::build()
{
    if (IDocumentForm *editor = built())
        return editor;
    TSQLForm *editor = TSQLForm::build(m_args);
    m_built = editor;
    // A change made to the file while the tab waited gets the question a watched tab asks, unless the text
    // shown is the file's anyway.
    if (!m_args.fileName.isEmpty() && m_seen.exists() && FileStamp::of(m_args.fileName) != m_seen &&
        editor->GSQL->isModified())
        editor->files()->askReload(m_modified);
    return editor;
}

IDocumentForm *PendingSqlForm::editor()
{
    return FormFactory::realize(this);
}

void PendingSqlForm::updateCaption()
{
    setWindowTitle(
        TSQLForm::tabCaption(m_args.note, m_args.connection, m_args.fileName, m_modified, [this] { return m_text; }));
    setToolTip(TSQLForm::tabHint(m_text));
}

void PendingSqlForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Built once the show is over: the page cannot be swapped while the strip shows it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible() && !m_built)
                SlotGuard::run([this] { FormFactory::realize(this); });
        },
        Qt::QueuedConnection);
}

QString PendingSqlForm::text() const
{
    const IDocumentForm *editor = built();
    return editor ? editor->text() : m_text;
}

QString PendingSqlForm::note() const
{
    const IDocumentForm *editor = built();
    return editor ? editor->note() : m_args.note;
}

void PendingSqlForm::setNote(const QString &note)
{
    if (IDocumentForm *editor = built()) {
        editor->setNote(note);
        return;
    }
    m_args.note = note;
    updateCaption();
}

QString PendingSqlForm::connectionName() const
{
    const IDocumentForm *editor = built();
    return editor ? editor->connectionName() : m_args.connection;
}

QString PendingSqlForm::fileName() const
{
    const IDocumentForm *editor = built();
    return editor ? editor->fileName() : m_args.fileName;
}

bool PendingSqlForm::isModified() const
{
    const IDocumentForm *editor = built();
    return editor ? editor->isModified() : m_modified;
}

bool PendingSqlForm::wordWrap() const
{
    const IDocumentForm *editor = built();
    return editor && editor->wordWrap();
}

bool PendingSqlForm::hasSelectedText() const
{
    const IDocumentForm *editor = built();
    return editor && editor->hasSelectedText();
}

QString PendingSqlForm::selectedText() const
{
    const IDocumentForm *editor = built();
    return editor ? editor->selectedText() : QString();
}

TCustomADODataSet *PendingSqlForm::dataSet()
{
    IDocumentForm *editor = built();
    return editor ? editor->dataSet() : nullptr;
}

void PendingSqlForm::setText(const QString &text)
{
    editor()->setText(text);
}

void PendingSqlForm::appendText(const QString &text)
{
    editor()->appendText(text);
}

void PendingSqlForm::replaceSelectedText(const QString &text)
{
    editor()->replaceSelectedText(text);
}

void PendingSqlForm::replaceWordAtCaret(const QString &word)
{
    editor()->replaceWordAtCaret(word);
}

void PendingSqlForm::focusEditor()
{
    editor()->focusEditor();
}

void PendingSqlForm::execute()
{
    editor()->execute();
}

void PendingSqlForm::save()
{
    editor()->save();
}

void PendingSqlForm::setWordWrap(bool on)
{
    editor()->setWordWrap(on);
}

void PendingSqlForm::updateConnectionList()
{
    editor()->updateConnectionList();
}

TADOConnection *PendingSqlForm::connection()
{
    return editor()->connection();
}
