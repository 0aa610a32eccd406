// FormControl's start-up, panel layout and shutdown of the main window (its error box is in FormControl.cpp).
#include "shell/FormControl.h"

#include "foundation/controls/IFindStrategy.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "platform/registry/Registry.h"
#include "shell/FormFactory.h"
#include "shell/OptionsDefaults.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "shell/TStartForm.h"
#include "shell/services/IDialogs.h"

#include <QGuiApplication>
#include <QMap>
#include <QPointer>
#include <QScreen>
#include <QSysInfo>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Settings key suffix holding the pane a tool window is docked in, e.g. "NoteForm_parent" next to
// the "NoteForm" visibility flag.
const QString ParentSuffix = QStringLiteral("_parent");

QPointer<TAForm> &mainForm()
{
    // QPointer clears itself when the form is destroyed, so MainForm gives null and not a dangling
    // pointer.
    static QPointer<TAForm> form;
    return form;
}

QPointer<QWidget> &splash()
{
    static QPointer<QWidget> window;
    return window;
}

QMap<QString, FormControl::ToolWindowCreator> &toolCreators()
{
    // A second registration under the same name replaces the first creator.
    static QMap<QString, FormControl::ToolWindowCreator> table;
    return table;
}

// Tool windows in the order the start-up creates them, created but not yet loaded.
QStringList &createdTools()
{
    // Cleared in OnCreateForm, appended to by createTool and read by ConfigPanelsState to run the
    // load hooks in creation order.
    static QStringList names;
    return names;
}

QWidget *createTool(TAForm &main, const QString &name)
{
    const auto found = toolCreators().constFind(name);
    if (found == toolCreators().cend() || !found->create)
        return nullptr;
    QWidget *window = found->create(main);
    if (!window)
        return nullptr;
    // The settings of ShowPanelFromConfig and SavePanelToConfig are keyed by objectName, so the
    // window takes its component name.
    window->setObjectName(name);
    main.setToolWindow(name, window);
    createdTools().append(name);
    // afterCreate runs once the window is known to the main form, so toolWindow already finds it.
    if (found->afterCreate)
        found->afterCreate(window);
    return window;
}

// The pane a window is docked in: its container's container.
QTabWidget *enclosingPane(const QWidget *window)
{
    const QWidget *container = window ? window->parentWidget() : nullptr;
    // A QTabWidget keeps its pages inside a stacked widget, so the pane is the page's grandparent;
    // a floating window gives null.
    return container ? qobject_cast<QTabWidget *>(container->parentWidget()) : nullptr;
}

// Passes searches to a window chosen at run time; the search holder needs a typed window.
class StrategyForwarder : public QObject, public IFindStrategy
{
public:
    explicit StrategyForwarder(QObject *parent)
        : QObject(parent)
    {
        setObjectName(QStringLiteral("StrategyForwarder"));
    }
    void Find(const QString &text) override
    {
        // m_target is a raw pointer; the QPointer check keeps it from being used once the window
        // is deleted.
        if (m_window && m_target)
            m_target->Find(text);
    }
    void setTarget(QWidget *window)
    {
        m_window = window;
        // Null when the window does not implement IFindStrategy, which hasTarget then reports.
        m_target = dynamic_cast<IFindStrategy *>(window);
    }
    bool hasTarget() const { return m_window && m_target; }

private:
    QPointer<QWidget> m_window;
    IFindStrategy *m_target = nullptr;
};

void showMessage(const QString &text)
{
    dialogs().message(QString(), text, FormControl::MainForm());
}

QString failureText(std::exception_ptr failure, QString *className)
{
    try {
        // Rethrowing is the only way to reach the exception an exception_ptr holds; className is
        // always written.
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        *className = FormControl::ClassNameOf(e);
        return QString::fromUtf8(e.what());
    } catch (...) {
        *className = QString();
        return QStringLiteral("Unknown error");
    }
}

} // namespace

void FormControl::registerToolWindow(const QString &name, ToolWindowCreator creator)
{
    toolCreators().insert(name, std::move(creator));
}

void FormControl::unregisterToolWindow(const QString &name)
{
    toolCreators().remove(name);
}

FormControl::StartupHooks &FormControl::startupHooks()
{
    static StartupHooks hooks;
    return hooks;
}

QStringList &FormControl::Arguments()
{
    // Computed once, on first call, from the real command line; tests change the list through the
    // returned reference.
    static QStringList arguments = QCoreApplication::arguments().mid(1);
    return arguments;
}

TAForm *FormControl::MainForm()
{
    return mainForm();
}

void FormControl::OnCreateForm(TAForm &form)
{
    // Set first because ChangeCaption and InitParamLoad reach the form through MainForm.
    mainForm() = &form;
    createdTools().clear();
    // Where the settings live is decided before any of them is read.
    DataDir::SetPortableMode(DataDir::IsPortableMode());
    OptionsDefaults::PrimeDefaults();
    ChangeCaption();
    try {
        // ShowForm false lets ShowMainForm do its work later, once.
        form.ShowForm = false;
        form.Filter = std::make_unique<TDbFilter>();
        InitParamLoad(form);
    } catch (const std::exception &e) {
        // A failure here is reported in a message and the form is still kept.
        showMessage(QStringLiteral("Form create : ") + QString::fromUtf8(e.what()));
    }
}

void FormControl::InitParamLoad(TAForm &form)
{
    form.setAcceptDrops(true);
    form.FindStrategePattern = FindStrategy();
    // "-nologo" is honoured only as the first argument.
    const bool noLogo = !Arguments().isEmpty() && Arguments().first() == QLatin1String("-nologo");
    if (Cfg::GetBool(QStringLiteral("ShowScreen"), true) && !noLogo) {
        auto *start = new TStartForm;
        splash() = start;
        start->show();
        // repaint paints the splash at once, before the event loop gets to run.
        start->repaint();
    }
}

QWidget *FormControl::Splash()
{
    return splash();
}

void FormControl::CloseSplash()
{
    if (QWidget *window = splash()) {
        // The pointer is cleared before closing, so a nested or second call finds no splash and
        // does nothing.
        splash() = nullptr;
        window->close();
        window->deleteLater();
    }
}

QString FormControl::BuildMarker()
{
    const QString arch = QSysInfo::buildCpuArchitecture();
    if (arch == QLatin1String("x86_64"))
        return QStringLiteral("x64 ");
    if (arch == QLatin1String("i386"))
        return QStringLiteral("x86 ");
    // Other architectures show their Qt name, e.g. "arm64 ".
    return arch + QLatin1Char(' ');
}

QString FormControl::CaptionText(bool portable)
{
    QString caption = QGuiApplication::applicationName() + QLatin1Char(' ') + BuildMarker();
    if (portable)
        caption += Translation::TranslateText(QStringLiteral("Portable"));
    return caption;
}

void FormControl::ChangeCaption()
{
    if (TAForm *main = MainForm())
        main->setCaptionBase(CaptionText(DataDir::IsPortableMode()));
}

QString FormControl::AfterLoadText(const std::exception &E)
{
    const QString type = ClassNameOf(E);
    const qsizetype cut = type.lastIndexOf(QStringLiteral("::"));
    // Splits at the last "::": "std::runtime_error" gives unit "runtime_error" and scope "std"; a
    // name without "::" is all unit with an empty scope.
    const QString unit = cut < 0 ? type : type.mid(cut + 2);
    const QString scope = cut < 0 ? QString() : type.left(cut);
    return QStringLiteral("After load : ") + QString::fromUtf8(E.what()) + TextFiles::LineEnd +
           QStringLiteral(" Unit : ") + unit + TextFiles::LineEnd + QStringLiteral(" Unit scope : ") + scope;
}

void FormControl::ShowMainForm()
{
    TAForm *main = MainForm();
    if (!main || main->ShowForm)
        return;
    try {
        // Set before loading, so a call made during loading returns at once.
        main->ShowForm = true;
        LoadConfig();
        FormFactory::LoadTabs();
        if (!Arguments().isEmpty())
            FormFactory::CreateNewSQLFormFromFile(Arguments().first(), QString());
        // 1 and 2 pick their layouts; any other value, the unset -1 included, gives the full
        // layout.
        switch (Cfg::GetInt(WindowStateSetting, -1)) {
        case 1:
            main->FormSQLExecute();
            break;
        case 2:
            main->FormLeftExecute();
            break;
        default:
            main->FormFullExecute();
            break;
        }
        // showNormal comes first so the saved rectangle applies to the normal window and not to a
        // maximized state.
        if (!Cfg::GetBool(QStringLiteral("MaxWindow"), false) && !main->isFullScreen()) {
            main->showNormal();
            LoadMainWindowRect();
        }
    } catch (const std::exception &e) {
        // A failure skips every later step of the block, the window rectangle included; the update
        // check below still runs.
        ShowErrorMsg(AfterLoadText(e), ClassNameOf(e));
    }
    // The update check waits for the window and its own time-out, never the other way round.
    const auto &check = startupHooks().checkForUpdate;
    if (check && Cfg::GetBool(QStringLiteral("WebUpdate"), true))
        QTimer::singleShot(0, main, guarded([check] { check(true); }));
}

void FormControl::LoadConfig()
{
    TAForm *main = MainForm();
    if (!main)
        return;
    try {
        ConfigPanelsState();
        QWidget *center = main->toolWindow(QStringLiteral("ConnectCenter"));
        // The start-up connections are only opened when the connection center was created.
        if (center && startupHooks().connectAfterStartup)
            startupHooks().connectAfterStartup(center);
    } catch (...) {
        QString className;
        const QString message = failureText(std::current_exception(), &className);
        // The splash is closed before the modal error box so it does not stay up over it.
        CloseSplash();
        ShowErrorMsg(QStringLiteral("Initialization error\r\n") + message, className);
        Cfg::SetBool(ConnectAfterStartSetting, false);
    }
    // Runs on both paths; after the error path it finds no splash and does nothing.
    CloseSplash();
}

void FormControl::ConfigPanelsState()
{
    TAForm *main = MainForm();
    if (!main)
        return;
    TAForm &form = *main;
    // The window list is created first but docked later, after PatternForm, into the same Rside
    // pane.
    QWidget *windowList = createTool(form, QStringLiteral("WinForm"));
    if (Cfg::GetBool(QStringLiteral("SQLFullscreen"), false))
        FullScreen();
    QWidget *center = createTool(form, QStringLiteral("ConnectCenter"));
    // The last connection is only set when the connection center exists.
    if (center)
        FormFactory::SetLastConnect();
    ShowPanelFromConfig(center, form.Pane, form);
    ShowPanelFromConfig(createTool(form, QStringLiteral("PlugForm")), form.Pane, form);
    ShowPanelFromConfig(createTool(form, QStringLiteral("NoteForm")), form.Pane, form);
    ShowPanelFromConfig(createTool(form, QStringLiteral("PatternForm")), form.Rside, form);
    ShowPanelFromConfig(createTool(form, QStringLiteral("HistoryForm")), form.BPane, form);
    ShowPanelFromConfig(windowList, form.Rside, form);
    ShowPanelFromConfig(createTool(form, QStringLiteral("FParam")), form.BPane, form);
    if (QWidget *welcome = createTool(form, QStringLiteral("WelcomeForm"))) {
        // The welcome window lives in FullView's layout rather than in a pane, so
        // ShowPanelFromConfig does not handle it.
        welcome->setParent(form.FullView);
        form.FullView->layout()->addWidget(welcome);
        welcome->setVisible(true);
        form.DEFullScreenUpdate();
    }
    // Load hooks run in creation order once those windows are docked; RForm is created after this
    // loop and is not reached by it.
    for (const QString &name : std::as_const(createdTools())) {
        const auto found = toolCreators().constFind(name);
        QWidget *window = form.toolWindow(name);
        if (found != toolCreators().cend() && found->load && window)
            found->load(window);
    }
    // The first page of Pane becomes current, whichever window the settings put there.
    if (form.Pane->count() > 0)
        form.Pane->setCurrentIndex(0);
    ShowPanelFromConfig(createTool(form, QStringLiteral("RForm")), form.Rside, form);
}

void FormControl::ShowPanelFromConfig(QWidget *window, QTabWidget *defaultPane, TAForm &main)
{
    if (!window)
        return;
    const QString name = window->objectName();
    const bool visible = Cfg::GetBool(name, true);
    const QString parent = Cfg::GetString(name + ParentSuffix, QString());
    // An empty stored pane name means the default pane; any other name is looked up on the main
    // form.
    QTabWidget *pane = parent.isEmpty() ? defaultPane : main.pane(parent);
    if (!pane) {
        // A pane that does not exist leaves the window floating beside the main window.
        window->setParent(&main, Qt::Tool);
        window->setVisible(visible);
        return;
    }
    const int index = pane->addTab(window, window->windowTitle());
    QObject::connect(window, &QWidget::windowTitleChanged, pane, [pane, window](const QString &title) {
        // The window may have left this pane since, so the tab is renamed only while it is still a
        // page here.
        const int page = pane->indexOf(window);
        if (page >= 0)
            pane->setTabText(page, title);
    });
    // A hidden tab stays in the pane, so HideWindows can show it again.
    pane->setTabVisible(index, visible);
}

void FormControl::SavePanelToConfig(QWidget *window)
{
    if (!window)
        return;
    const QString name = window->objectName();
    QTabWidget *pane = enclosingPane(window);
    const bool visible = pane ? pane->isTabVisible(pane->indexOf(window)) : !window->isHidden();
    Cfg::SetBool(name, visible);
    // A floating window stores an empty pane name, so on the next start it is docked in its
    // default pane.
    Cfg::SetString(name + ParentSuffix, pane ? pane->objectName() : QString());
    // The window is deleted once its state is stored; it must not be used after this call.
    delete window;
}

void FormControl::WMDropFiles(const QStringList &files)
{
    // Each dropped file opens in its own editor, in the list's order.
    for (const QString &file : files)
        FormFactory::CreateNewSQLFormFromFile(file, QString());
}

void FormControl::FullScreen()
{
    TAForm *main = MainForm();
    if (!main)
        return;
    if (main->isFullScreen())
        main->showNormal();
    else
        main->showFullScreen();
}

void FormControl::HideWindows(int Tag)
{
    TAForm *main = MainForm();
    if (!main)
        return;
    QString name;
    switch (Tag) {
    case 0:
        name = QStringLiteral("NoteForm");
        break;
    case 1:
        name = QStringLiteral("PlugForm");
        break;
    case 2:
        name = QStringLiteral("ConnectCenter");
        break;
    case 4:
        name = QStringLiteral("PatternForm");
        break;
    case 5:
        name = QStringLiteral("HistoryForm");
        break;
    case 8:
        name = QStringLiteral("FParam");
        break;
    // Tags 3, 6, 7 and all others fall to the window list.
    default:
        name = QStringLiteral("WinForm");
        break;
    }
    QWidget *window = main->toolWindow(name);
    if (!window)
        return;
    QTabWidget *pane = enclosingPane(window);
    if (!pane) {
        // A floating window toggles its own visibility.
        window->setVisible(window->isHidden());
        return;
    }
    const int index = pane->indexOf(window);
    const bool show = !pane->isTabVisible(index);
    pane->setTabVisible(index, show);
    if (show) {
        // The pane may be hidden itself, so it is shown along with the tab and the tab is made
        // current.
        pane->setVisible(true);
        pane->setCurrentIndex(index);
    }
}

void FormControl::StrategySelect(int Tag)
{
    TAForm *main = MainForm();
    if (!main)
        return;
    static const QMap<int, QString> names{{0, QStringLiteral("WelcomeForm")}, {1, QStringLiteral("ConnectCenter")},
                                          {2, QStringLiteral("FindObjForm")}, {3, QStringLiteral("PatternForm")},
                                          {4, QStringLiteral("HistoryForm")}, {5, QStringLiteral("HotKeyForm")}};
    // Found by name: without its own meta-object, findChild would take any child for it.
    auto *forwarder = dynamic_cast<StrategyForwarder *>(
        main->findChild<QObject *>(QStringLiteral("StrategyForwarder"), Qt::FindDirectChildrenOnly));
    // One forwarder per main window, made on first use as a child of the form and reused by later
    // calls.
    if (!forwarder)
        forwarder = new StrategyForwarder(main);
    // Tags outside 0 to 5 pick RForm.
    forwarder->setTarget(main->toolWindow(names.value(Tag, QStringLiteral("RForm"))));
    if (forwarder->hasTarget())
        main->FindStrategePattern.SetStrategy(forwarder);
    else
        main->FindStrategePattern = FindStrategy();
}

void FormControl::NewOrClose(int index)
{
    TAForm *main = MainForm();
    // Only a request about the plus page is handled; every other index is ignored.
    if (!main || !FormFactory::isPlusPage(main->PageBin, index))
        return;
    main->UpdateMainCaption();
    QTabWidget *strip = main->PageBin;
    // A new editor is made only while the plus page is the current page.
    if (!FormFactory::isPlusPage(strip, strip->currentIndex()))
        return;
    try {
        FormFactory::CreateNewSQLForm(QString(), QString(), QString(), QString());
    } catch (...) {
        // Without a new editor the plus page must not stay the active page.
        if (strip->count() > 1 && FormFactory::isPlusPage(strip, strip->currentIndex()))
            strip->setCurrentIndex(strip->count() - 2);
        throw;
    }
}

void FormControl::SaveMainWindowRect()
{
    TAForm *main = MainForm();
    if (!main)
        return;
    const bool normal = !main->isMaximized() && !main->isFullScreen();
    // While maximized or full-screen the restore geometry is stored, so the next start opens at
    // the normal size.
    const QRect rect = normal ? QRect(main->pos(), main->size()) : main->normalGeometry();
    Cfg::SetInt(QStringLiteral("FormTop"), rect.top());
    Cfg::SetInt(QStringLiteral("FormLeft"), rect.left());
    Cfg::SetInt(QStringLiteral("FormWidth"), rect.width());
    Cfg::SetInt(QStringLiteral("FormHeight"), rect.height());
}

void FormControl::LoadMainWindowRect()
{
    TAForm *main = MainForm();
    if (!main)
        return;
    // Without stored values the window goes to the origin at its current size.
    const QRect saved(Cfg::GetInt(QStringLiteral("FormLeft"), 0), Cfg::GetInt(QStringLiteral("FormTop"), 0),
                      Cfg::GetInt(QStringLiteral("FormWidth"), main->width()),
                      Cfg::GetInt(QStringLiteral("FormHeight"), main->height()));
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const QRect rect = FitOnScreens(saved, screens);
    main->move(rect.topLeft());
    main->resize(rect.size());
}

QRect FormControl::FitOnScreens(const QRect &rect, const QList<QRect> &screens)
{
    // With no screens or an empty rectangle there is nothing to fit, and it is returned unchanged.
    if (screens.isEmpty() || rect.isEmpty())
        return rect;
    // Enough of the window must show to reach its title bar.
    const int needWidth = std::min(100, rect.width());
    const int needHeight = std::min(50, rect.height());
    for (const QRect &screen : screens) {
        const QRect shown = screen.intersected(rect);
        // Example: 800×600 at (1900, 0) on one 1920×1080 screen shows only 20 pixels across, fewer
        // than 100, so it gets moved.
        if (shown.width() >= needWidth && shown.height() >= needHeight)
            return rect;
    }
    const QPoint centre = rect.center();
    const auto distance = [&centre](const QRect &screen) {
        // Distance from the rectangle's centre to the nearest point of the screen; 0 when the
        // centre lies inside it.
        const int dx = std::max({screen.left() - centre.x(), 0, centre.x() - screen.right()});
        const int dy = std::max({screen.top() - centre.y(), 0, centre.y() - screen.bottom()});
        return std::hypot(double(dx), double(dy));
    };
    const QRect nearest = *std::min_element(screens.cbegin(), screens.cend(),
                                            [&](const QRect &a, const QRect &b) { return distance(a) < distance(b); });
    // Shrinking first keeps each clamp's upper bound at or above its lower one.
    const QSize size = rect.size().boundedTo(nearest.size());
    const int x = std::clamp(rect.x(), nearest.left(), nearest.right() - size.width() + 1);
    const int y = std::clamp(rect.y(), nearest.top(), nearest.bottom() - size.height() + 1);
    // Continuing the example: x = clamp(1900, 0, 1120) = 1120 and y = 0, giving 800×600 at (1120,
    // 0).
    return QRect(QPoint(x, y), size);
}

void FormControl::SaveLastConnection()
{
    Cfg::SetString(QStringLiteral("Last"), FormFactory::GetLastConnection());
}

bool FormControl::FormCloseQuery()
{
    // With ConExit off the window closes without asking.
    if (!Cfg::GetBool(QStringLiteral("ConExit"), false))
        return true;
    const QString title = QGuiApplication::applicationName();
    // The question reads the translation of "Close", the application name and " ?".
    const QString question = QStringLiteral("%1 %2 ?").arg(Translation::TranslateText(QStringLiteral("Close")), title);
    return dialogs().ask(question, MainForm());
}

void FormControl::FormDestroy()
{
    TAForm *main = MainForm();
    if (!main)
        return;
    SlotGuard::run([] { SaveMainWindowRect(); });
    // Only these five tool windows have their panel state stored at exit.
    for (const char *name : {"PlugForm", "NoteForm", "PatternForm", "HistoryForm", "WinForm"}) {
        const QString window = QString::fromUtf8(name);
        SlotGuard::run([main, &window] { SavePanelToConfig(main->toolWindow(window)); });
    }
    SlotGuard::run([] { Cfg::FlushTemporary(); });
    SlotGuard::run([main] { FormFactory::SaveTabs(main->PageBin); });
    SlotGuard::run([] { SaveLastConnection(); });
    // The program ends: writes kept while another program held the store get one last, longer chance.
    SlotGuard::run([] {
        // A false result means kept writes were still unsaved; the warning names the store's path.
        if (!Registry::flushKeptWrites(2000))
            qWarning("The settings store %s stayed in use by another program; the last changes were not saved.",
                     qUtf8Printable(Registry::storePath()));
    });
}

void FormControl::FormDestroyed(TAForm *form)
{
    // Only the registered main form is cleared; another form's destruction leaves it as it is.
    if (mainForm() == form)
        mainForm() = nullptr;
    // The splash goes in either case, as it cannot outlive the start-up.
    CloseSplash();
}
