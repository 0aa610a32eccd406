/*
 * Builds the main window from nested splitters. LeftSpl holds the left pane and RSplitter;
 * RSplitter holds BSplitter (the centre FullView above the bottom pane) and the right pane. The
 * centre's tab strip is handed to FormFactory, which opens, closes and saves the document tabs,
 * and MainCommands builds the menus and actions around it. FormControl runs the rest of the
 * window's life: OnCreateForm at the end of construction, ShowMainForm after the first show, and
 * the close query and FormDestroy when the window closes. The caption and the centre's visibility
 * are recomputed from the active tab whenever the tabs change.
 */
#include "shell/TAForm.h"

#include "foundation/controls/TExSplitter.h"
#include "foundation/settings/Cfg.h"
#include "platform/ado/DriverCall.h"
#include "shell/ActionTable.h"
#include "shell/DocumentStrip.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/ShortcutRouter.h"
#include "shell/SlotGuard.h"
#include "shell/commands/MainCommands.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each side pane is a tab widget in document mode whose tabs the user may reorder; its object name
// is what pane() matches.
QTabWidget *makePane(const QString &name, QWidget *parent)
{
    auto *pane = new QTabWidget(parent);
    pane->setObjectName(name);
    pane->setDocumentMode(true);
    pane->setMovable(true);
    return pane;
}

// Keeps only the URLs that name local files, as paths. Null mime data, or data with only remote
// URLs, gives an empty list, which both drag handlers read as nothing to take.
QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data)
        return files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

} // namespace

TAForm::TAForm(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("AForm"));
    setWindowTitle(QStringLiteral("Tevrandi"));
    setMinimumSize(600, 400);
    // The pane and the editor tabs hold some of this window's keys.
    ShortcutRouter::install();
    // The size the window takes when it is not maximised and no size was saved yet.
    if (const QScreen *display = QGuiApplication::primaryScreen()) {
        const QRect available = display->availableGeometry();
        // On a 1920x1040 available area the window becomes 1536x832. Moving it by the difference
        // of the two centres puts its middle on the screen's middle.
        resize(available.size() * 4 / 5);
        move(available.center() - rect().center());
    }

    ActionMenuBar = menuBar();
    ActionMenuBar->setObjectName(QStringLiteral("ActionMenuBar"));
    Status = statusBar();
    Status->setObjectName(QStringLiteral("Status"));

    // Widgets join a splitter in the order they are made, which fixes the indexes used by the
    // stretch factors below.
    LeftSpl = new TExSplitter(Qt::Horizontal, this);
    LeftSpl->setObjectName(QStringLiteral("LeftSpl"));
    Pane = makePane(QStringLiteral("Pane"), LeftSpl);
    RSplitter = new TExSplitter(Qt::Horizontal, LeftSpl);
    RSplitter->setObjectName(QStringLiteral("RSplitter"));
    BSplitter = new TExSplitter(Qt::Vertical, RSplitter);
    BSplitter->setObjectName(QStringLiteral("BSplitter"));
    FullView = new QWidget(BSplitter);
    FullView->setObjectName(QStringLiteral("FullView"));
    BPane = makePane(QStringLiteral("BPane"), BSplitter);
    Rside = makePane(QStringLiteral("Rside"), RSplitter);

    PageBin = new DocumentStrip(FullView);
    PageBin->setObjectName(QStringLiteral("PageBin"));
    PageBin->setMovable(false);
    PageBin->setDocumentMode(true);
    PageBin->setUsesScrollButtons(true);
    // The active tab carries an orange band along its top.
    PageBin->setStyleSheet(QStringLiteral("QTabBar::tab:selected { border-top: 3px solid #FF8000; }"));
    // PageBin and the placeholder share FullView's layout. DEFullScreenUpdate shows at most one of
    // them, and neither while a welcome window is registered.
    auto *centre = new QVBoxLayout(FullView);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(PageBin);
    createPlaceholder();

    // When the window grows, only the centre takes the extra space (stretch 1 on index 1 of
    // LeftSpl and on index 0 of the other two), so the side and bottom panes keep their size. The
    // sizes below are starting proportions, scaled to the room each splitter has.
    LeftSpl->setStretchFactor(0, 0);
    LeftSpl->setStretchFactor(1, 1);
    RSplitter->setStretchFactor(0, 1);
    RSplitter->setStretchFactor(1, 0);
    BSplitter->setStretchFactor(0, 1);
    BSplitter->setStretchFactor(1, 0);
    LeftSpl->setSizes({260, 1000});
    RSplitter->setSizes({1000, 240});
    BSplitter->setSizes({700, 200});
    setCentralWidget(LeftSpl);

    connect(LeftSpl, &TExSplitter::OnDblClick, this, guarded(this, &TAForm::LeftSplDblClick));
    connect(RSplitter, &TExSplitter::OnDblClick, this, guarded(this, &TAForm::RSplitterDblClick));
    connect(BSplitter, &TExSplitter::OnDblClick, this, guarded(this, &TAForm::BSplitterDblClick));
    connect(PageBin, &QTabWidget::currentChanged, this, guarded(this, &TAForm::PageBinChange));
    connect(PageBin, &QTabWidget::tabBarClicked, this, guarded(this, &TAForm::PageBinMouseDown));
    connect(PageBin, &QTabWidget::tabCloseRequested, this, guarded([](int index) { FormFactory::DeleteTab(index); }));

    createActions();

    // FormFactory keeps this strip as the one it manages; the destructor checks it before tearing
    // the tabs down.
    FormFactory::setPageBin(PageBin);

    FormControl::OnCreateForm(*this);
    // Runs last so the centre's visibility matches the tabs and the welcome window as they stand
    // once creation is done.
    DEFullScreenUpdate();
}

TAForm::~TAForm()
{
    // The remaining tabs are closed without asking, and the factory is reset, only when
    // FormFactory still holds this window's strip; otherwise they are left alone.
    if (FormFactory::PageBin() == PageBin) {
        FormFactory::CloseAllUnasked();
        FormFactory::reset();
    }
    FormControl::FormDestroyed(this);
}

void TAForm::createPlaceholder()
{
    m_emptyCentre = new QLabel(FullView);
    m_emptyCentre->setObjectName(QStringLiteral("EmptyCentre"));
    m_emptyCentre->setAlignment(Qt::AlignCenter);
    m_emptyCentre->setWordWrap(true);
    m_emptyCentre->setText(QStringLiteral("<h2>Tevrandi</h2><p>No document is open.</p>"
                                          "<p>File &gt; New sql script (Ctrl+N) opens an SQL editor; files dropped "
                                          "here open in editors.</p>"));
    FullView->layout()->addWidget(m_emptyCentre);
}

void TAForm::createActions()
{
    // actLst is dereferenced below, so it must be set by the time MainCommands has been built.
    Commands = new MainCommands(*this);
    ControlMenu = Commands->popup(QStringLiteral("ControlMenu"));
    CopyPasteMenu = Commands->popup(QStringLiteral("CopyPasteMenu"));
    SelectTypeMenu = Commands->popup(QStringLiteral("SelectTypeMenu"));
    TopMenu = Commands->popup(QStringLiteral("TopMenu"));
    PageBin->setContextMenuPolicy(Qt::CustomContextMenu);
    // The strip's menu opens at the click point, mapped from PageBin's coordinates to the
    // screen's.
    connect(PageBin, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { ControlMenu->popup(PageBin->mapToGlobal(at)); });

    AllClose = new QToolButton(ActionMenuBar);
    AllClose->setObjectName(QStringLiteral("AllClose"));
    AllClose->setAutoRaise(true);
    AllClose->setDefaultAction(actLst->action(QStringLiteral("CloseCurrentTab")));
    // setDefaultAction takes the action's icon, so the close icon has to be set after it. The
    // action still drives the button's enabled state and its click.
    AllClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    AllClose->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ActionMenuBar->setCornerWidget(AllClose, Qt::TopRightCorner);
}

QWidget *TAForm::toolWindow(const QString &name) const
{
    // A tool window stored under the name but since deleted reads as nullptr through its QPointer,
    // as does an unknown name.
    return m_toolWindows.value(name).data();
}

void TAForm::setToolWindow(const QString &name, QWidget *window)
{
    m_toolWindows.insert(name, window);
}

QTabWidget *TAForm::pane(const QString &name) const
{
    // Names are compared without regard to case: "bpane" finds BPane, while "Centre" finds
    // nothing.
    for (QTabWidget *candidate : {Pane, Rside, BPane}) {
        if (candidate->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return nullptr;
}

void TAForm::setCaptionBase(const QString &caption)
{
    m_captionBase = caption;
    UpdateMainCaption();
}

void TAForm::UpdateMainCaption()
{
    // For example, a base of "Dev" and an active tab titled "Script1" above a second line give
    // "Dev - Script1". With no base and no document, the default name stands alone.
    QString caption = m_captionBase.isEmpty() ? QStringLiteral("Tevrandi") : m_captionBase;
    if (IDocumentForm *document = FormFactory::documentAt(PageBin, PageBin->currentIndex()))
        caption += QStringLiteral(" - ") + document->widget()->windowTitle().section(QLatin1Char('\n'), 0, 0);
    setWindowTitle(caption);
    DEFullScreenUpdate();
}

void TAForm::DEFullScreenUpdate()
{
    // There are three cases. With documents open, only the strip shows. With none and a welcome
    // window, the welcome window shows. With none and no welcome window, the placeholder shows.
    const bool documents = PageBin->count() > 0;
    PageBin->setVisible(documents);
    QWidget *welcome = FWelcome();
    if (welcome)
        welcome->setVisible(!documents);
    m_emptyCentre->setVisible(!documents && !welcome);
}

void TAForm::layout(bool left, bool right, bool bottom, int state)
{
    // A pane without windows would only take room from the editors.
    Pane->setVisible(left && Pane->count() > 0);
    Rside->setVisible(right && Rside->count() > 0);
    BPane->setVisible(bottom && BPane->count() > 0);
    // The chosen layout is stored in the settings: 1 for the editors alone, 2 with the left and
    // bottom panes, 3 with all panes.
    Cfg::SetInt(FormControl::WindowStateSetting, state);
}

void TAForm::FormSQLExecute()
{
    layout(false, false, false, 1);
}

void TAForm::FormLeftExecute()
{
    layout(true, false, true, 2);
}

void TAForm::FormFullExecute()
{
    layout(true, true, true, 3);
}

void TAForm::LeftSplDblClick()
{
    // A double-click on a splitter handle toggles its pane, even an empty one that layout() hid.
    Pane->setVisible(Pane->isHidden());
}

void TAForm::RSplitterDblClick()
{
    Rside->setVisible(Rside->isHidden());
}

void TAForm::BSplitterDblClick()
{
    BPane->setVisible(BPane->isHidden());
}

void TAForm::PageBinChange(int index)
{
    Q_UNUSED(index)
    UpdateMainCaption();
    // Changes made by the program are saved by whoever made them.
    if (!FormFactory::changingPages())
        FormFactory::SaveTabs(PageBin);
}

void TAForm::PageBinMouseDown(int index)
{
    // Clicks on ordinary tabs are left to QTabWidget; only the plus page opens something.
    if (!FormFactory::isPlusPage(PageBin, index))
        return;
    // The press has not activated the plus page yet; open the editor once the tab bar is done with it.
    QTimer::singleShot(0, this, guarded([this] { FormControl::NewOrClose(PageBin->currentIndex()); }));
}

void TAForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Later show events skip the start-up.
    if (m_shown)
        return;
    m_shown = true;
    // The start-up runs once the window is on screen.
    QTimer::singleShot(0, this, [this] {
        // SlotGuard::run catches a failure of ShowMainForm, so startupFinished is still emitted
        // afterwards.
        SlotGuard::run([] { FormControl::ShowMainForm(); });
        emit startupFinished();
    });
}

void TAForm::closeEvent(QCloseEvent *event)
{
    // Once a close has been accepted, later close requests pass without asking again.
    if (m_closed) {
        event->accept();
        return;
    }
    // A running statement ends first: its window and connection stay until it has.
    bool accepted = !DriverCall::running();
    if (accepted)
        SlotGuard::run([&accepted] { accepted = FormControl::FormCloseQuery() && FormFactory::mayExit(); });
    if (!accepted) {
        event->ignore();
        return;
    }
    // This is set before FormDestroy, so a close request that arrives from then on is accepted at
    // once.
    m_closed = true;
    event->accept();
    FormControl::FormDestroy();
}

void TAForm::dragEnterEvent(QDragEnterEvent *event)
{
    // Only a drag carrying at least one local file is accepted; for any other, the drop is
    // refused.
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TAForm::dropEvent(QDropEvent *event)
{
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // Remote URLs in the same drop are left out; only the local paths reach WMDropFiles.
    SlotGuard::run([&files] { FormControl::WMDropFiles(files); });
}
