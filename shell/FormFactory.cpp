#include "shell/FormFactory.h"

#include "foundation/settings/Cfg.h"
#include "foundation/text/TextFiles.h"
#include "platform/ado/DriverCall.h"
#include "platform/ado/EADONoResultSet.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/registry/Registry.h"
#include "shell/AllImages.h"
#include "shell/SavedTabs.h"
#include "shell/services/IConnectionServices.h"
#include "shell/services/IDialogs.h"
#include "shell/services/IStatus.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

#include <map>

namespace {

// Dynamic property that marks the trailing "+" page; isPlusPage reads it, so any page with it set
// to true counts as the plus page.
const char *const PlusPageProperty = "tevrandiPlusPage";
// Depth of program-made page changes rather than a flag, so nested guards keep it above zero until
// the outermost one ends; changingPages reads it.
int pageChanges = 0;
// While saved tabs load, none is built and the strip stays on one page; the last one restored becomes the active
// page at the end, as if each had been made active in turn.
bool restoringTabs = false;
// Raised once per LoadTabs call; restoreRound reports it only while a restore runs and 0
// otherwise, so one restore can be told from the next.
quint64 restoreCount = 0;
// A QPointer, so a page deleted before the restore ends reads back as null and LoadTabs then
// activates nothing.
QPointer<QWidget> restoredActive;
// The tab bar lays out and measures every tab on each insert, so restored tabs stay hidden and without their
// captions until the restore is over: fifty tabs cost fifty layouts of a few tabs instead of fifty of all of them.
QList<QPointer<QWidget>> restoredPages;

// Makes the page active, or, while tabs are restored, notes it as the page to make active at the end.
void activate(QTabWidget *pc, int index)
{
    // Only the main strip is deferred; a console or result strip passed in still switches page at
    // once, even during a restore.
    if (restoringTabs && pc == FormFactory::PageBin()) {
        restoredActive = pc->widget(index);
        return;
    }
    // Outside a restore the strip changes page at once, raising its own currentChanged signal.
    pc->setCurrentIndex(index);
}

// Marks page changes made by the program, which the strip's change handler leaves alone.
struct PageChangeGuard
{
    // The constructor raises the shared depth and the destructor lowers it, so an exception
    // leaving the scope still brings the count back.
    PageChangeGuard() { ++pageChanges; }
    ~PageChangeGuard() { --pageChanges; }
    PageChangeGuard(const PageChangeGuard &) = delete;
    PageChangeGuard &operator=(const PageChangeGuard &) = delete;
};
// Longest tooltip kept: a 600-character text becomes its first 555 characters followed by "...",
// while a 555-character text stays whole.
constexpr int HintLength = 555;

// A function-local static, so the table exists before the first registerCreator call, however
// static initialization is ordered.
std::map<DocumentKind, FormFactory::Creator> &creators()
{
    static std::map<DocumentKind, FormFactory::Creator> table;
    return table;
}

// A QPointer, so once the main window deletes the strip, PageBin returns null and requireStrip
// throws instead of touching a dead widget.
QPointer<QTabWidget> &stripPointer()
{
    static QPointer<QTabWidget> strip;
    return strip;
}

// Set by AddToLastSQLForm; held by QPointer, so currentEditor returns null once that editor is
// deleted.
QPointer<QWidget> &currentEditorPointer()
{
    static QPointer<QWidget> editor;
    return editor;
}

// Every factory call that opens a page in the main strip goes through this, so no document is
// built before the strip exists.
QTabWidget *requireStrip()
{
    QTabWidget *strip = FormFactory::PageBin();
    if (!strip)
        throw std::logic_error("Documents cannot be opened before the main window exists.");
    return strip;
}

// The tab caption: the window title up to its first line break, "&" kept as it is.
QString tabCaption(const QString &title)
{
    // For example, "Query 1\r\nsales" gives "Query 1\r" from section, "Query 1" once the carriage
    // return is removed, and "A&B" becomes "A&&B".
    QString caption = title.section(QLatin1Char('\n'), 0, 0);
    caption.remove(QLatin1Char('\r'));
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Throws rather than returning null in all three failing cases: no creator for the kind, an empty
// creator, or a creator giving no document or one without a widget.
IDocumentForm *create(DocumentKind kind, const DocumentArgs &args)
{
    const auto found = creators().find(kind);
    if (found == creators().end() || !found->second)
        throw DocumentKindUnavailable(kind);
    IDocumentForm *document = found->second(args);
    if (!document || !document->widget())
        throw DocumentKindUnavailable(kind);
    return document;
}

// Returns true, after telling the user on the status line, while a driver call runs; the close
// commands then return without doing anything.
bool refusedWhileRunning()
{
    if (!DriverCall::running())
        return false;
    // Nothing is kept to run later: the user asks again once the statement ended.
    mainStatus().showStatus(QStringLiteral("A statement is running: stop it first."));
    return true;
}

// Deletes every page but keep (the plus page goes too unless kept).
void closePages(QTabWidget *strip, const QWidget *keep)
{
    // Walks from the last page down, because deleting a page removes its tab and shifts the
    // indexes of the pages after it.
    for (int i = strip->count() - 1; i >= 0; --i) {
        // With keep null nothing is skipped, so the plus page is deleted as well.
        if (keep && (strip->widget(i) == keep || FormFactory::isPlusPage(strip, i)))
            continue;
        delete strip->widget(i);
    }
}

void refreshWindowList()
{
    // Restoring refreshes the list once at its end.
    if (!restoringTabs)
        mainStatus().refreshWindowList();
}

// The page a close command holds on to after a question, which may have built a stand-in's window into it.
QWidget *livePage(QWidget *page)
{
    auto *document = dynamic_cast<IDocumentForm *>(page);
    if (!document || !document->isStandIn())
        return page;
    QTabWidget *strip = FormFactory::PageBin();
    if (strip && strip->indexOf(page) >= 0)
        return page;
    return document->build()->widget();
}

// Closes the pages but keep from the last to the first, each modified one asking first; Cancel keeps that page
// and the ones before it.
void askAndClose(QTabWidget *strip, const QWidget *keep)
{
    // Held by QPointer, because a page deleted while an earlier question was open reads as null
    // and is skipped below.
    QList<QPointer<QWidget>> pages;
    for (int i = 0; i < strip->count(); ++i) {
        if (strip->widget(i) != keep && !FormFactory::isPlusPage(strip, i))
            pages.append(strip->widget(i));
    }
    bool cancelled = false;
    // Walks backwards, so a Cancel leaves every page before the one that was asked about.
    for (qsizetype i = pages.size() - 1; i >= 0 && !cancelled; --i) {
        QWidget *page = pages.at(i);
        if (!page)
            continue;
        if (!FormFactory::mayClose(page)) {
            cancelled = true;
            break;
        }
        // Signals blocked so the strip's change handler does not run as each page goes.
        const QSignalBlocker blocker(strip);
        delete livePage(page);
    }
    // With no Cancel and nothing to keep, whatever is left is deleted too, the plus page included,
    // and the strip ends empty.
    if (!cancelled && !keep) {
        const QSignalBlocker blocker(strip);
        closePages(strip, nullptr);
    }
    mainStatus().updateMainCaption();
    refreshWindowList();
}

bool isKind(const IDocumentForm *document, DocumentKind kind)
{
    return document && document->kind() == kind;
}

IDocumentForm *activeOfKind(DocumentKind kind)
{
    IDocumentForm *document = FormFactory::activeDocument();
    return isKind(document, kind) ? document : nullptr;
}

QString newScriptText(const QString &script)
{
    // An empty script is replaced by the configured "CopyText" header, with its macros expanded by
    // the connection services.
    if (!script.isEmpty())
        return script;
    const QString header = Cfg::GetString(QStringLiteral("CopyText"));
    return connectionServices().expandMacros(header);
}

QString existingFile(const QString &fileName)
{
    // A name that is empty, or is no existing regular file, gives an empty string, so the editor
    // opens without a file.
    return !fileName.isEmpty() && QFileInfo(fileName).isFile() ? fileName : QString();
}

// Moves the strip's plus page to its end, or adds it there.
void addPlusPage()
{
    const PageChangeGuard guard;
    QTabWidget *strip = FormFactory::PageBin();
    if (!strip)
        return;
    bool found = false;
    // Each plus page found is moved to the end; the walk stops once it reaches the pages already moved.
    int end = strip->count();
    // For example, with [+, A, B] the plus page moves to index 2, giving [A, B, +] and end 2; then
    // A and B are passed and the walk stops.
    for (int i = 0; i < end;) {
        if (FormFactory::isPlusPage(strip, i)) {
            found = true;
            strip->tabBar()->moveTab(i, strip->count() - 1);
            --end;
        } else {
            ++i;
        }
    }
    // An existing plus page is reused, so this function adds at most one to a strip.
    if (found)
        return;
    // A plain widget, not a document, so documentAt and documents skip it.
    auto *page = new QWidget;
    page->setProperty(PlusPageProperty, true);
    const int index = strip->addTab(page, QString());
    strip->setTabVisible(index, true);
    strip->setTabToolTip(index, QStringLiteral("New SQL editor"));
    FormFactory::setPageImage(strip, index, FormFactory::ImagePlus);
    // Its close crosses are removed after addTab, because the bar gives each new tab its cross.
    FormFactory::dropCloseButtons(strip, index);
}

// Docks a new document into the strip and makes it the active page with the kind's image.
IDocumentForm *openInStrip(DocumentKind kind, const DocumentArgs &args, int image)
{
    QTabWidget *strip = requireStrip();
    IDocumentForm *document = create(kind, args);
    // Docking appends the page at the end, so SelectLast then picks the new page; during a restore
    // it only records it.
    FormFactory::Docking(document->widget(), strip);
    FormFactory::SelectLast(strip, image);
    return document;
}

} // namespace

// The message names the kind through kindName, and the kind itself is kept for callers that catch
// this exception.
DocumentKindUnavailable::DocumentKindUnavailable(DocumentKind kind)
    : std::runtime_error(QStringLiteral("The %1 window is not available in this build.")
                             .arg(FormFactory::kindName(kind))
                             .toStdString())
    , m_kind(kind)
{}

// Registering a kind again replaces its earlier creator.
void FormFactory::registerCreator(DocumentKind kind, Creator creator)
{
    creators()[kind] = std::move(creator);
}

void FormFactory::unregisterCreator(DocumentKind kind)
{
    creators().erase(kind);
}

bool FormFactory::hasCreator(DocumentKind kind)
{
    const auto found = creators().find(kind);
    // An empty creator counts as missing, the same test create applies.
    return found != creators().end() && found->second;
}

QString FormFactory::kindName(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::SqlEditor:
        return QStringLiteral("SQL editor");
    case DocumentKind::Table:
        return QStringLiteral("table data");
    case DocumentKind::Description:
        return QStringLiteral("description");
    case DocumentKind::Chart:
        return QStringLiteral("chart");
    case DocumentKind::Form:
        return QStringLiteral("data-entry form");
    case DocumentKind::Extractor:
        return QStringLiteral("web extractor");
    case DocumentKind::Console:
        return QStringLiteral("console");
    case DocumentKind::Result:
        return QStringLiteral("result grid");
    }
    // Reached only for a value outside the listed kinds, which gets an empty name.
    return QString();
}

void FormFactory::setPageBin(QTabWidget *strip)
{
    stripPointer() = strip;
}

bool FormFactory::changingPages()
{
    return pageChanges > 0;
}

QTabWidget *FormFactory::PageBin()
{
    return stripPointer();
}

// Gives -1 for a null strip, an index out of range, or a tab never given an image.
int FormFactory::pageImage(const QTabWidget *pc, int index)
{
    if (!pc || index < 0 || index >= pc->count())
        return -1;
    const QVariant image = pc->tabBar()->tabData(index);
    return image.isValid() ? image.toInt() : -1;
}

void FormFactory::setPageImage(QTabWidget *pc, int index, int image)
{
    if (!pc || index < 0 || index >= pc->count())
        return;
    // The image number is stored as tab data, so pageImage can read it back and realize can copy
    // it to a replacement tab.
    pc->tabBar()->setTabData(index, image);
    pc->setTabIcon(index, AllImages::icon(image));
}

IDocumentForm *FormFactory::documentAt(const QTabWidget *pc, int index)
{
    if (!pc || index < 0 || index >= pc->count())
        return nullptr;
    return dynamic_cast<IDocumentForm *>(pc->widget(index));
}

IDocumentForm *FormFactory::activeDocument()
{
    const QTabWidget *strip = PageBin();
    IDocumentForm *document = strip ? documentAt(strip, strip->currentIndex()) : nullptr;
    return restoringTabs ? document : realize(document);
}

IDocumentForm *FormFactory::realize(IDocumentForm *document)
{
    // A built document, or null, passes through unchanged.
    if (!document || !document->isStandIn())
        return document;
    QWidget *standIn = document->widget();
    IDocumentForm *built = document->build();
    QWidget *page = built->widget();
    QTabWidget *strip = PageBin();
    const int index = strip ? strip->indexOf(standIn) : -1;
    if (index < 0 || strip->indexOf(page) >= 0)
        return built;
    {
        const PageChangeGuard guard;
        // The page stays where it is and stays the active one: to the user the tab was there all along.
        const QSignalBlocker blocker(strip);
        const bool active = strip->currentIndex() == index;
        const int image = pageImage(strip, index);
        const QString hint = strip->tabToolTip(index);
        strip->insertTab(index, page, tabCaption(page->windowTitle()));
        followCaption(page, strip);
        setPageImage(strip, index, image);
        strip->setTabToolTip(index, hint);
        if (active)
            strip->setCurrentIndex(index);
        strip->removeTab(index + 1);
    }
    // The stand-in may be the caller: it goes once the call returned.
    standIn->hide();
    standIn->deleteLater();
    // Opened only once it sits in its tab, and the window list is then refreshed to name the built
    // page.
    built->open();
    refreshWindowList();
    return built;
}

bool FormFactory::isPlusPage(const QTabWidget *pc, int index)
{
    if (!pc || index < 0 || index >= pc->count())
        return false;
    const QWidget *page = pc->widget(index);
    return page && page->property(PlusPageProperty).toBool();
}

QList<IDocumentForm *> FormFactory::documents()
{
    QList<IDocumentForm *> result;
    const QTabWidget *strip = PageBin();
    for (int i = 0; strip && i < strip->count(); ++i) {
        if (IDocumentForm *document = documentAt(strip, i))
            result.append(document);
    }
    return result;
}

IDocumentForm *FormFactory::currentEditor()
{
    return dynamic_cast<IDocumentForm *>(currentEditorPointer().data());
}

bool FormFactory::CanGetSQLForm()
{
    return activeOfKind(DocumentKind::SqlEditor);
}

bool FormFactory::CanGetTableForm()
{
    return activeOfKind(DocumentKind::Table);
}

bool FormFactory::CanGetDescForm()
{
    return activeOfKind(DocumentKind::Description);
}

bool FormFactory::CanGetBIForm()
{
    return activeOfKind(DocumentKind::Chart);
}

bool FormFactory::CanGetForm()
{
    return activeOfKind(DocumentKind::Form);
}

IDocumentForm *FormFactory::GetSQLForm()
{
    return activeOfKind(DocumentKind::SqlEditor);
}

IDocumentForm *FormFactory::GetTableForm()
{
    return activeOfKind(DocumentKind::Table);
}

IDocumentForm *FormFactory::GetDescForm()
{
    return activeOfKind(DocumentKind::Description);
}

IDocumentForm *FormFactory::GetBIForm()
{
    return activeOfKind(DocumentKind::Chart);
}

IDocumentForm *FormFactory::GetForm()
{
    return activeOfKind(DocumentKind::Form);
}

// Codes read by GetNote, SetNote and UpdateConnectionList: 1 SQL editor, 2 description, 3 table, 4
// chart, and 0 for no active document or any other kind.
int FormFactory::GetFormType()
{
    const IDocumentForm *document = activeDocument();
    if (!document)
        return 0;
    switch (document->kind()) {
    case DocumentKind::Chart:
        return 4;
    case DocumentKind::Table:
        return 3;
    case DocumentKind::Description:
        return 2;
    case DocumentKind::SqlEditor:
        return 1;
    default:
        return 0;
    }
}

IDocumentForm *FormFactory::CreateNewSQLForm(const QString &Sqlscript, const QString &SelectedConnection,
                                             const QString &Note, const QString &Filename)
{
    return openSqlForm(Sqlscript, SelectedConnection, Note, Filename, false);
}

IDocumentForm *FormFactory::RestoreSQLForm(const QString &Sqlscript, const QString &SelectedConnection,
                                           const QString &Note, const QString &Filename)
{
    return openSqlForm(Sqlscript, SelectedConnection, Note, Filename, true);
}

quint64 FormFactory::restoreRound()
{
    return restoringTabs ? restoreCount : 0;
}

IDocumentForm *FormFactory::openSqlForm(const QString &Sqlscript, const QString &SelectedConnection,
                                        const QString &Note, const QString &Filename, bool standIn)
{
    DocumentArgs args;
    args.standIn = standIn;
    args.fileName = existingFile(Filename);
    // A file's editor given no text reads the file's own.
    args.text = args.fileName.isEmpty() ? newScriptText(Sqlscript) : Sqlscript;
    args.connection = SelectedConnection;
    args.paneConnection = GetLastConnection();
    args.note = Note;
    IDocumentForm *document = openInStrip(DocumentKind::SqlEditor, args, ImageSql);
    // The tooltip shows the script, or the document's own hint when the text is empty, as for a
    // file's editor; UpdateHint also activates the last page.
    UpdateHint(PageBin(), args.text.isEmpty() ? document->hint() : args.text);
    document->open();
    // The new page was appended after the plus page, so the plus page is moved back to the end.
    CreatePlusPage();
    refreshWindowList();
    // Refreshes the recent-files list, which may now include the file opened.
    mainStatus().refreshRecentFiles();
    return document;
}

IDocumentForm *FormFactory::CreateNewSQLFormFromFile(const QString &Filename, const QString &SelectedConnection)
{
    if (Filename.isEmpty() || !QFileInfo(Filename).isFile())
        return nullptr;
    mainStatus().showStatus(QStringLiteral(" Last file : ") + Filename);
    // The editor reads the file itself, once.
    return CreateNewSQLForm(QString(), SelectedConnection, QString(), Filename);
}

IDocumentForm *FormFactory::CreateNewTableForm(const QString &Tablename, const QString &Provider, const QString &Note)
{
    DocumentArgs args;
    args.text = Tablename;
    args.connection = Provider;
    args.note = Note;
    // The window list is refreshed and the plus page placed before open runs, so the tab is
    // complete even if opening the table fails.
    IDocumentForm *document = openInStrip(DocumentKind::Table, args, ImageTable);
    refreshWindowList();
    CreatePlusPage();
    // A table that cannot be opened still leaves its tab, so the user can pick another connection.
    document->open();
    return document;
}

IDocumentForm *FormFactory::CreateDescForm(TCustomADODataSet *SelfGrid, const QString &Tablename)
{
    DocumentArgs args;
    args.text = Tablename;
    args.dataSet = SelfGrid;
    IDocumentForm *document = openInStrip(DocumentKind::Description, args, ImageDescription);
    document->open();
    CreatePlusPage();
    refreshWindowList();
    return document;
}

IDocumentForm *FormFactory::CreateDescFormNote(const QString &Text, const QString &Note)
{
    DocumentArgs args;
    args.text = Text;
    args.note = Note;
    IDocumentForm *document = openInStrip(DocumentKind::Description, args, ImageDescription);
    CreatePlusPage();
    refreshWindowList();
    return document;
}

IDocumentForm *FormFactory::CreateNewBIForm(const QString &Sqlscript, const QString &SelectedConnection,
                                            const QString &Note, const QString &Filename)
{
    Q_UNUSED(Note) // chart tabs never carry a note
    DocumentArgs args;
    // Unlike openSqlForm, a chart with a file still gets the header text when its script is empty.
    args.text = newScriptText(Sqlscript);
    args.connection = SelectedConnection;
    args.paneConnection = GetLastConnection();
    args.fileName = existingFile(Filename);
    IDocumentForm *document = openInStrip(DocumentKind::Chart, args, ImageChart);
    document->open();
    CreatePlusPage();
    refreshWindowList();
    return document;
}

IDocumentForm *FormFactory::CreateNewForm(const QString &Tablename, const QString &SelectedConnection,
                                          const QString &Note)
{
    DocumentArgs args;
    args.text = Tablename;
    // An empty connection name falls back to the last connection used.
    args.connection = SelectedConnection.isEmpty() ? GetLastConnection() : SelectedConnection;
    args.paneConnection = GetLastConnection();
    args.note = Note;
    // Form pages get the description image, so UpdatePageImages below leaves them out.
    IDocumentForm *document = openInStrip(DocumentKind::Form, args, ImageDescription);
    CreatePlusPage();
    refreshWindowList();
    document->open();
    return document;
}

IDocumentForm *FormFactory::CreateForm(const QString &Tablename)
{
    return CreateNewForm(Tablename, GetLastConnection(), QString());
}

IDocumentForm *FormFactory::CreateNewExtractor()
{
    IDocumentForm *document = openInStrip(DocumentKind::Extractor, DocumentArgs(), ImageSql);
    document->open();
    CreatePlusPage();
    refreshWindowList();
    return document;
}

// Console pages can dock into any strip; with a null DockTo, Docking and SelectLast do nothing and
// the console opens without a tab.
IDocumentForm *FormFactory::CreateConsole(const QString &Cmd, QTabWidget *DockTo)
{
    DocumentArgs args;
    args.text = Cmd;
    IDocumentForm *document = create(DocumentKind::Console, args);
    Docking(document->widget(), DockTo);
    SelectLast(DockTo, -1);
    if (DockTo)
        setPageImage(DockTo, DockTo->count() - 1, ImageConsole);
    document->open();
    return document;
}

// Len receives the row count openQuery reports; both sizing flags come from the settings,
// defaulting to off.
IDocumentForm *FormFactory::CreateGridForm(qint64 &Len, const QString &Cmd, TADOConnection *Connect, QTabWidget *DockTo)
{
    DocumentArgs args;
    args.text = Cmd;
    args.database = Connect;
    IDocumentForm *document = create(DocumentKind::Result, args);
    QWidget *window = document->widget();
    window->setToolTip(Cmd);
    try {
        Docking(window, DockTo);
        if (DockTo)
            setPageImage(DockTo, DockTo->indexOf(window), ImageTable);
        Len = document->openQuery(Cfg::GetBool(QStringLiteral("AutoSize"), false),
                                  Cfg::GetBool(QStringLiteral("SizeOnlyFields"), false));
        // For example, 42 rows give the caption "Result :: 42 rows", which the caption connection
        // copies to the tab.
        window->setWindowTitle(QStringLiteral("Result :: %1 rows").arg(Len));
    } catch (const std::exception &e) {
        // Deleting the window removes its tab, so SelectLast then activates whatever page is now
        // last.
        delete window;
        SelectLast(DockTo, -1);
        // A statement that ran without rows is no failure to show.
        if (!dynamic_cast<const EADONoResultSet *>(&e))
            mainStatus().showHint(QString::fromUtf8(e.what()));
        // Every failure, a statement without rows included, reaches the caller after the page has
        // gone.
        throw;
    }
    SelectLast(DockTo, -1);
    mainStatus().showHint(window->windowTitle());
    return document;
}

void FormFactory::Docking(QWidget *DockForm, QTabWidget *DockTo)
{
    const PageChangeGuard guard;
    if (!DockForm || !DockTo)
        return;
    // Only the main strip is batched during a restore; other strips get their caption at once.
    const bool restoring = restoringTabs && DockTo == PageBin();
    const int index = DockTo->addTab(DockForm, restoring ? QString() : tabCaption(DockForm->windowTitle()));
    if (restoring) {
        // The first tab added to an empty strip becomes its current page and stays visible; every
        // later restored tab is hidden until the restore ends.
        if (index != DockTo->currentIndex())
            DockTo->tabBar()->setTabVisible(index, false);
        restoredPages.append(DockForm);
    } else {
        DockTo->setTabVisible(index, true);
    }
    followCaption(DockForm, DockTo);
}

void FormFactory::followCaption(QWidget *DockForm, QTabWidget *DockTo)
{
    // The strip is the connection's context, so the connection ends when either widget is
    // destroyed; the index is looked up on each change because pages move.
    QObject::connect(DockForm, &QWidget::windowTitleChanged, DockTo, [DockTo, DockForm](const QString &title) {
        const int page = DockTo->indexOf(DockForm);
        if (page < 0)
            return;
        DockTo->setTabText(page, tabCaption(title));
        // Only the main strip drives the main window's caption and window list.
        if (DockTo == FormFactory::PageBin()) {
            mainStatus().updateMainCaption();
            refreshWindowList();
        }
    });
}

void FormFactory::SelectLast(QTabWidget *Pc, int NewImageIndex)
{
    const PageChangeGuard guard;
    if (!Pc || Pc->count() == 0)
        return;
    const int last = Pc->count() - 1;
    activate(Pc, last);
    // Passing -1 keeps the page's current image.
    if (NewImageIndex != -1)
        setPageImage(Pc, last, NewImageIndex);
}

void FormFactory::UpdateHint(QTabWidget *Pc, const QString &NewHint)
{
    const PageChangeGuard guard;
    if (!Pc || Pc->count() == 0)
        return;
    const int last = Pc->count() - 1;
    activate(Pc, last);
    // UpdateHint sets the tooltip of the last page, which it also activates.
    QString hint = NewHint.left(HintLength);
    if (NewHint.size() > HintLength)
        hint += QStringLiteral("...");
    Pc->setTabToolTip(last, hint);
}

void FormFactory::CreatePlusPage()
{
    // A restore adds the plus page once, at its end.
    if (!restoringTabs)
        addPlusPage();
}

void FormFactory::dropCloseButtons(QTabWidget *strip, int index)
{
    // The plus page is never closed by its own cross.
    strip->tabBar()->setTabButton(index, QTabBar::RightSide, nullptr);
    strip->tabBar()->setTabButton(index, QTabBar::LeftSide, nullptr);
}

void FormFactory::UpdatePageImages()
{
    QTabWidget *strip = PageBin();
    for (int i = 0; strip && i < strip->count(); ++i) {
        const IDocumentForm *document = documentAt(strip, i);
        if (!document)
            continue;
        // Form, extractor, console and result pages keep whatever image they have.
        switch (document->kind()) {
        case DocumentKind::Description:
            setPageImage(strip, i, ImageDescription);
            break;
        case DocumentKind::SqlEditor:
            setPageImage(strip, i, ImageSql);
            break;
        case DocumentKind::Chart:
            setPageImage(strip, i, ImageChart);
            break;
        case DocumentKind::Table:
            setPageImage(strip, i, ImageTable);
            break;
        default:
            break;
        }
    }
}

void FormFactory::DeleteForm(QWidget *Page)
{
    // Deleting the page widget also removes its tab from the strip.
    delete Page;
}

bool FormFactory::mayClose(QWidget *Page)
{
    QTabWidget *strip = PageBin();
    const int index = strip ? strip->indexOf(Page) : -1;
    // A page outside the main strip is still asked about when it is a document.
    IDocumentForm *document = index >= 0 ? documentAt(strip, index) : dynamic_cast<IDocumentForm *>(Page);
    if (!document || !document->isModified())
        return true;
    // The question is shown with its page made current, under a guard so the change handler leaves
    // it alone.
    if (strip && index >= 0 && strip->currentIndex() != index) {
        // The user sees which text the question is about.
        const PageChangeGuard guard;
        strip->setCurrentIndex(index);
    }
    // Names the file without its path, or else the page's trimmed caption.
    const QString caption = document->fileName().isEmpty() ? tabCaption(Page->windowTitle()).trimmed()
                                                           : QFileInfo(document->fileName()).fileName();
    switch (dialogs().askClose(caption)) {
    case IDialogs::CloseAnswer::Discard:
        return true;
    case IDialogs::CloseAnswer::Cancel:
        return false;
    case IDialogs::CloseAnswer::Save:
        // A save dialog that was cancelled leaves the text modified: the tab stays.
        document->save();
        return !document->isModified();
    }
    // Reached only for an answer outside the three, which keeps the page.
    return false;
}

bool FormFactory::mayExit()
{
    try {
        // Writes kept while another program held the store get one longer chance first; the tabs then wait no
        // longer when it is still held.
        Registry::flushKeptWrites(2000);
        // Tabs held back or only kept in memory are lost with the program.
        if (SavedTabs::save(PageBin()) && !Registry::hasKeptWrites())
            return true;
    } catch (const std::exception &) {
        // Not saved: the texts cannot come back at the next start.
    }
    // Each modified text asks, as closing its tab does.
    for (IDocumentForm *document : documents()) {
        // A single Cancel stops the exit, and the pages asked before it stay open.
        if (!mayClose(document->widget()))
            return false;
    }
    return true;
}

void FormFactory::DeleteTab(int TabIndex)
{
    QTabWidget *strip = PageBin();
    if (!strip || TabIndex < 0 || TabIndex >= strip->count() || isPlusPage(strip, TabIndex))
        return;
    // The page is checked for being the plus page before this, and asked about only after.
    if (refusedWhileRunning())
        return;
    QWidget *page = strip->widget(TabIndex);
    if (!mayClose(page))
        return;
    page = livePage(page);
    {
        const QSignalBlocker blocker(strip);
        TabIndex = strip->indexOf(page);
        if (TabIndex < 0)
            return;
        // Fewer than three pages means this one plus at most the plus page, so the strip is
        // emptied, the plus page included: [doc, +] ends with no tabs.
        if (strip->count() < 3) {
            closePages(strip, nullptr);
        } else {
            delete page;
            // Closing the last document activates the one before it, never the plus page.
            if (TabIndex + 1 >= strip->count())
                TabIndex = strip->count() - 2;
            strip->setCurrentIndex(TabIndex);
        }
    }
    mainStatus().updateMainCaption();
    refreshWindowList();
}

void FormFactory::CloseAll()
{
    QTabWidget *strip = PageBin();
    if (!strip || refusedWhileRunning())
        return;
    askAndClose(strip, nullptr);
}

void FormFactory::CloseAllUnasked()
{
    // Deletes every page, the plus page included, without asking, even while a statement runs.
    QTabWidget *strip = PageBin();
    if (!strip)
        return;
    {
        const QSignalBlocker blocker(strip);
        closePages(strip, nullptr);
    }
    mainStatus().updateMainCaption();
    refreshWindowList();
}

void FormFactory::CloseAllButNotCurrent()
{
    QTabWidget *strip = PageBin();
    if (!strip || refusedWhileRunning())
        return;
    // Keeps the current page and the plus page; the others close from the last to the first,
    // asking as they go.
    askAndClose(strip, strip->currentWidget());
}

QString FormFactory::GetNote()
{
    // Only SQL editors, descriptions and tables carry a note; for charts and other kinds this
    // returns an empty string.
    switch (GetFormType()) {
    case 1:
    case 2:
    case 3:
        return activeDocument()->note();
    default:
        return QString();
    }
}

void FormFactory::SetNote(const QString &Note)
{
    switch (GetFormType()) {
    case 1:
    case 2:
    case 3:
        activeDocument()->setNote(Note);
        break;
    default:
        break;
    }
}

void FormFactory::SQLUpdate(const QString &Sqlscript, const QString &ProviderName, bool noexec)
{
    // Holding Shift at the moment of the call chooses appending to the active editor.
    SQLUpdate(Sqlscript, ProviderName, noexec, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
}

void FormFactory::SQLUpdate(const QString &Sqlscript, const QString &ProviderName, bool noexec, bool shiftHeld)
{
    // Appends only when an SQL editor is the active page; otherwise a new editor is opened, which
    // then becomes active.
    if (shiftHeld && CanGetSQLForm())
        AddToLastSQLForm(Sqlscript);
    else
        CreateNewSQLForm(Sqlscript, ProviderName, QString(), QString());
    mainStatus().updateMainCaption();
    // The tabs are saved after every update, so the new script survives a crash.
    SaveTabs(PageBin());
    IDocumentForm *editor = GetSQLForm();
    if (!editor)
        return;
    editor->focusEditor();
    // Runs the script only when the caller allows it and the AutoSQL setting is on, which defaults
    // to off.
    if (!noexec && Cfg::GetBool(QStringLiteral("AutoSQL"), false))
        editor->execute();
}

void FormFactory::AddToLastSQLForm(const QString &Sqlscript)
{
    IDocumentForm *editor = GetSQLForm();
    if (!editor)
        return;
    // Remembers the editor that last received appended text; currentEditor reads it back.
    currentEditorPointer() = editor->widget();
    editor->appendText(Sqlscript);
}

QString FormFactory::GetSQL()
{
    const IDocumentForm *editor = GetSQLForm();
    if (!editor)
        return QString();
    // A selection takes precedence over the whole text, so tools work on what the user marked.
    return editor->hasSelectedText() ? editor->selectedText() : editor->text();
}

void FormFactory::SetSQL(const QString &Sql)
{
    IDocumentForm *editor = GetSQLForm();
    if (!editor)
        return;
    // SetSQL writes back to where GetSQL read from: the selection if there is one, else the whole
    // text.
    if (editor->hasSelectedText())
        editor->replaceSelectedText(Sql);
    else
        editor->setText(Sql);
}

void FormFactory::SetSelection(const QString &NewText)
{
    if (IDocumentForm *editor = GetSQLForm())
        editor->replaceSelectedText(NewText);
}

void FormFactory::UpdateSQLWord(const QString &Word)
{
    if (IDocumentForm *editor = GetSQLForm())
        editor->replaceWordAtCaret(Word);
}

void FormFactory::CloneSQL()
{
    const IDocumentForm *editor = GetSQLForm();
    const QString sql = GetSQL();
    // A clone of an editor with a selection holds only the selected text, since GetSQL prefers it.
    if (!editor || sql.isEmpty())
        return;
    // A clone is a copy to work on: it keeps the source's connection and never runs the script again.
    SQLUpdate(sql, editor->connectionName(), true, false);
}

void FormFactory::SaveSQLToFile(const QString &Filename)
{
    if (const IDocumentForm *editor = GetSQLForm())
        TextFiles::WriteTextFile(Filename, editor->text(), true);
}

void FormFactory::SaveCurrentSQL()
{
    if (IDocumentForm *editor = GetSQLForm())
        editor->save();
}

void FormFactory::SaveAll()
{
    // Saves each SQL editor page in strip order; other kinds of pages are not saved here.
    for (IDocumentForm *document : documents()) {
        if (document->kind() == DocumentKind::SqlEditor)
            document->save();
    }
}

void FormFactory::WordWrap()
{
    IDocumentForm *editor = GetSQLForm();
    if (!editor)
        return;
    // Toggles the active editor's wrapping, tells the main status about it, and stores the new
    // state as the default.
    const bool on = !editor->wordWrap();
    editor->setWordWrap(on);
    mainStatus().wordWrapChanged(on);
    Cfg::SetBool(QStringLiteral("WordWrap"), on);
}

void FormFactory::GetColors(bool &Needcolorize, qint32 &First, qint32 &Last, qint32 &Selected, qint32 &Found,
                            qint32 &FontColor)
{
    // Colouring is on unless DisableColorHi is set; each colour falls back to its default when the
    // key is missing.
    Needcolorize = !Cfg::GetBool(QStringLiteral("DisableColorHi"), false);
    Selected = Cfg::GetInt(QStringLiteral("Selected row color"), 0xF0CAA6);
    First = Cfg::GetInt(QStringLiteral("First row color"), 0xFFFFFF);
    Last = Cfg::GetInt(QStringLiteral("Second row color"), 0xF0FBFF);
    Found = Cfg::GetInt(QStringLiteral("Found items"), 0xF0FBFF);
    FontColor = Cfg::GetInt(QStringLiteral("Font color"), 0x000FFF);
}

QString FormFactory::GetLastConnection()
{
    return connectionServices().lastConnection();
}

void FormFactory::SetLastConnect()
{
    // Selects the connection whose name is stored under the "Last" setting.
    SetLastConnection(Cfg::GetString(QStringLiteral("Last")));
}

void FormFactory::SetLastConnection(const QString &ConnectionName)
{
    connectionServices().selectConnection(ConnectionName);
}

QString FormFactory::GetConnectionName()
{
    // Each getter checks the active page, so at most one of these three can match.
    if (const IDocumentForm *document = GetSQLForm())
        return document->connectionName();
    if (const IDocumentForm *document = GetTableForm())
        return document->connectionName();
    if (const IDocumentForm *document = GetForm())
        return document->connectionName();
    return QString();
}

TADOConnection *FormFactory::GetConnection()
{
    if (IDocumentForm *document = GetSQLForm())
        return document->connection();
    if (IDocumentForm *document = GetTableForm())
        return document->connection();
    return nullptr;
}

namespace {

QString storedConnectionString(const QString &name)
{
    return connectionServices().connectionString(name);
}

QString paneConnectionString()
{
    TADOConnection *connection = connectionServices().paneConnection();
    return connection ? connection->connectionString() : QString();
}

} // namespace

QString FormFactory::GetCString()
{
    // Looks the name up in the stored connections rather than asking the document's open
    // connection.
    if (const IDocumentForm *document = GetSQLForm())
        return storedConnectionString(document->connectionName());
    if (const IDocumentForm *document = GetTableForm())
        return storedConnectionString(document->connectionName());
    // With no SQL editor or table active, the pane's connection string is used.
    return paneConnectionString();
}

void FormFactory::GetCS(QString &Tablename, QString &Sql, QString &Cs)
{
    Tablename.clear();
    // The pane's string is the default, replaced when an editor or table is active; Sql is left
    // unchanged when neither is.
    Cs = paneConnectionString();
    if (const IDocumentForm *editor = GetSQLForm()) {
        Sql = GetSQL();
        Cs = storedConnectionString(editor->connectionName());
    } else if (const IDocumentForm *table = GetTableForm()) {
        Tablename = table->text();
        // For example, table Orders gives "Select * from Orders" together with the stored string
        // of its connection.
        Sql = QStringLiteral("Select * from ") + Tablename;
        Cs = storedConnectionString(table->connectionName());
    }
}

TCustomADODataSet *FormFactory::GetDataSet()
{
    if (IDocumentForm *table = GetTableForm()) {
        // A table's own data set is preferred; if it has none, or no table is active, the active
        // SQL editor's is used.
        if (TCustomADODataSet *dataSet = table->dataSet())
            return dataSet;
    }
    if (IDocumentForm *editor = GetSQLForm())
        return editor->dataSet();
    return nullptr;
}

void FormFactory::UpdateConnectionList()
{
    // Only SQL editors (1) and tables (3) have a connection list to refresh.
    switch (GetFormType()) {
    case 1:
    case 3:
        activeDocument()->updateConnectionList();
        break;
    default:
        break;
    }
}

qint64 FormFactory::CalculateRow(const QString &Tablename, bool &TryFast)
{
    if (Tablename.isEmpty())
        return 0;
    try {
        TADOConnection *connection = connectionServices().paneConnection();
        if (!connection)
            throw std::runtime_error("There is no connection to count rows on.");
        // The pane's connection is opened first when it is closed.
        if (!connection->connected())
            connection->open();
        QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + connection->quoteIdentifier(Tablename);
        // For example, table Orders with TryFast gives "SELECT COUNT(*) FROM <quoted Orders> where
        // 1=1".
        if (TryFast)
            sql += QStringLiteral(" where 1=1");
        const std::vector<ColumnData> result = TADOQuery::run(*connection, sql, nullptr, true);
        // An empty result, a row without columns or a null count all read as 0.
        if (result.empty() || result.front().count() == 0 || result.front().isNull(0))
            return 0;
        return result.front().integerValueAt(0);
    } catch (const std::exception &) {
        // A count is a convenience for the caller's display: no count is shown as 0.
        TryFast = false;
        return 0;
    }
}

void FormFactory::SaveTabs(QTabWidget *Tabs)
{
    SavedTabs::save(Tabs);
}

void FormFactory::LoadTabs()
{
    {
        const PageChangeGuard guard;
        // Set before any tab loads, so Docking, activate, activeDocument and CreatePlusPage all
        // act in restore mode.
        restoringTabs = true;
        // Raised once per restore, read through restoreRound while the restore lasts.
        ++restoreCount;
        struct Restored
        {
            // Clears the flag even when the load throws; being declared before barBack, it is
            // destroyed after it, so the bar is put back while the flag still holds.
            ~Restored() { restoringTabs = false; }
        } restored;
        QTabWidget *strip = PageBin();
        // A hidden tab bar lays its tabs out once when it shows again, not once for every tab added; a bar whose
        // crosses are widgets gets them in one pass at the end, as each of them is laid out with every tab.
        // The strip itself is hidden too, as a shown tab widget lays itself out again at each tab added. Its
        // signals wait for the end, when the page shown is known: the main window would show the strip again at
        // the first page.
        const bool stripShown = strip && !strip->isHidden();
        const bool barShown = strip && !strip->tabBar()->isHidden();
        const bool closable = strip && strip->tabsClosable();
        // blockSignals returns the earlier state, so blocked records whether signals were already
        // blocked, and that state is put back at the end.
        const bool blocked = strip && strip->blockSignals(true);
        const int shownBefore = strip ? strip->currentIndex() : -1;
        if (stripShown)
            strip->hide();
        if (barShown)
            strip->tabBar()->hide();
        if (closable)
            strip->setTabsClosable(false);
        // Shows the bar, its tabs and their crosses again, also when the restore ends in an error.
        struct BarBack
        {
            ~BarBack() { restore(); }
            void restore()
            {
                if (!strip)
                    return;
                // The plus page is added once, and only when the restore produced pages.
                if (strip->count() > 0)
                    addPlusPage();
                if (closable) {
                    strip->setTabsClosable(true);
                    // Turning crosses back on gives every tab one, so the plus page loses its
                    // cross again.
                    for (int i = 0; i < strip->count(); ++i) {
                        if (isPlusPage(strip, i))
                            dropCloseButtons(strip, i);
                    }
                }
                for (const QPointer<QWidget> &page : std::as_const(restoredPages)) {
                    const int index = page ? strip->indexOf(page) : -1;
                    if (index < 0)
                        continue;
                    // Captions come from each page's title now, because restored tabs were added
                    // without one.
                    strip->tabBar()->setTabText(index, tabCaption(page->windowTitle()));
                    strip->tabBar()->setTabVisible(index, true);
                }
                restoredPages.clear();
                if (barShown)
                    strip->tabBar()->show();
                if (stripShown)
                    strip->show();
                strip->blockSignals(blocked);
                // currentChanged is emitted once, for the final page, and only when the page
                // changed and signals were not already blocked before the restore.
                if (!blocked && strip->currentIndex() != shownBefore)
                    emit strip->currentChanged(strip->currentIndex());
                // Clearing the pointer makes the destructor's second call do nothing.
                strip = nullptr;
            }
            QTabWidget *strip;
            bool closable;
            bool barShown;
            bool stripShown;
            bool blocked;
            int shownBefore;
        } barBack{strip, closable, barShown, stripShown, blocked, shownBefore};
        SavedTabs::load();
        // The tab the user sees is built while the others are still hidden, so the bar does not lay them all
        // out for it; the others are built when they are first shown.
        const int active = strip && restoredActive ? strip->indexOf(restoredActive) : -1;
        restoredActive = nullptr;
        if (active >= 0) {
            strip->tabBar()->setTabVisible(active, true);
            strip->setCurrentIndex(active);
            // Builds only the page that will be shown; realize's own window-list refresh is
            // skipped because the flag is still set.
            realize(documentAt(strip, active));
        }
        barBack.restore();
    }
    activeDocument();
    refreshWindowList();
}

void FormFactory::DeleteFault()
{
    SavedTabs::deleteKey();
}

void FormFactory::reset()
{
    // After this, opening a document throws until setPageBin is called again.
    setPageBin(nullptr);
    currentEditorPointer() = nullptr;
    SavedTabs::forgetKeptEntries();
}
