/*
 * Builds the welcome pane: a bar with the main window's script commands, a last-files menu and an
 * address box, over a text browser that shows pages downloaded on background threads or a
 * generated start page. Each load bumps a generation counter and keeps its thread handle in
 * m_loads; pageArrived, posted back to the pane's thread, frees that handle and shows the text
 * only when it belongs to the newest load. Navigate keeps a back history of addresses. Browser
 * links are split into the pane's own scheme, which opens files or connections or runs commands,
 * and web links, which go to the desktop browser.
 */
#include "shell/welcome/TWelcomeForm.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/system/WebHelper.h"
#include "foundation/text/Translation.h"
#include "platform/desktop/Desktop.h"
#include "shell/ActionTable.h"
#include "shell/FormFactory.h"
#include "shell/OptionsDefaults.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "shell/services/IRecentFileList.h"
#include "shell/services/IStatus.h"
#include "shell/services/IStoredConnections.h"
#include "shell/welcome/BrowserEmulation.h"
#include "shell/welcome/WebSiteLinks.h"

#include <QAction>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// Pages come from the network, so nothing they name is read from local files.
class WebPageView : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    // Returning an empty value leaves every image, style sheet or other resource a page names out
    // of the view.
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

QToolButton *button(const QString &name, const QString &caption, const QString &hint, QWidget *parent)
{
    auto *result = new QToolButton(parent);
    result->setObjectName(name);
    result->setText(caption);
    result->setToolTip(hint);
    result->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    result->setAutoRaise(true);
    return result;
}

QToolButton *commandButton(TAForm *main, const QString &name, QWidget *parent)
{
    // A command the main window does not have gives no button, so the bar simply leaves it out.
    QAction *command = main && main->actLst ? main->actLst->action(name) : nullptr;
    if (!command)
        return nullptr;
    auto *result = button(name, QString(), QString(), parent);
    // The button takes its caption, icon, hint and enabled state from the shared command.
    result->setDefaultAction(command);
    return result;
}

QString searchPrefix()
{
    // The search prefix comes from the options, with OptionsDefaults::DefaultSearch() when unset.
    return Cfg::GetString(OptionsDefaults::ISearch, OptionsDefaults::DefaultSearch());
}

} // namespace

TWelcomeForm::TWelcomeForm(TAForm *main, QWidget *parent)
    : QWidget(parent)
    , m_main(main)
{
    setObjectName(QStringLiteral("WelcomeForm"));
    setWindowTitle(QStringLiteral("Welcome"));
    BrowserEmulation::Apply();

    LastFilesMenu = new QMenu(this);
    LastFilesMenu->setObjectName(QStringLiteral("LastFilesMenu"));
    LoadSQL = commandButton(main, QStringLiteral("LoadSQL"), this);
    // Only an existing LoadSQL button carries the last-files menu as its drop-down; LastFiles
    // below shows the same menu at the cursor.
    if (LoadSQL) {
        LoadSQL->setMenu(LastFilesMenu);
        LoadSQL->setPopupMode(QToolButton::MenuButtonPopup);
    }
    NewSQL = commandButton(main, QStringLiteral("NewSQL"), this);
    LastFiles =
        button(QStringLiteral("LastFiles"), QStringLiteral("Last files"), QStringLiteral("Load last files"), this);
    Address = new QLineEdit(this);
    Address->setObjectName(QStringLiteral("Address"));
    Address->setToolTip(QStringLiteral("Enter search url or search phrase"));
    Address->setPlaceholderText(QStringLiteral("Enter search url or search phrase"));
    NavigateButton = button(QStringLiteral("Navigate"), QStringLiteral("Navigate"), QString(), this);
    BackButton = button(QStringLiteral("Back"), QStringLiteral("Back"), QString(), this);
    Browser = new WebPageView(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    // The browser follows no link itself; anchorClicked hands each one to linkClicked.
    Browser->setOpenLinks(false);
    Browser->setOpenExternalLinks(false);
    Browser->setFrameShape(QFrame::NoFrame);

    auto *bar = new QHBoxLayout;
    // Command buttons the main window could not supply are nullptr and skipped.
    for (QToolButton *item : {LoadSQL, NewSQL, LastFiles}) {
        if (item)
            bar->addWidget(item);
    }
    bar->addSpacing(12);
    bar->addWidget(BackButton);
    bar->addWidget(Address, 1);
    bar->addWidget(NavigateButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(Browser, 1);

    connect(LastFiles, &QToolButton::clicked, this, guarded([this] { LastFilesMenu->popup(QCursor::pos()); }));
    connect(NavigateButton, &QToolButton::clicked, this, guarded(this, &TWelcomeForm::NavigateClick));
    connect(Address, &QLineEdit::returnPressed, this, guarded(this, &TWelcomeForm::NavigateClick));
    connect(BackButton, &QToolButton::clicked, this, guarded(this, &TWelcomeForm::Back));
    connect(Browser, &QTextBrowser::anchorClicked, this, guarded(this, &TWelcomeForm::linkClicked));
}

TWelcomeForm::~TWelcomeForm()
{
    // Every load still in m_loads is stopped before the pane goes, including loads whose result
    // was already superseded.
    for (auto &[generation, handle] : m_loads) {
        try {
            ThreadProc::KillThreadProc(handle);
        } catch (...) {
            // A page load that failed has nothing left to show.
        }
    }
}

void TWelcomeForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    SlotGuard::run([this] {
        // m_newsShown makes the first showing alone pick news or the start page; later showings
        // keep whatever page is shown, but the last-files menu is rebuilt each time.
        if (!m_newsShown) {
            m_newsShown = true;
            if (Cfg::GetBool(OptionsDefaults::LoadNews, true)) {
                m_news = WebSiteLinks::News();
                Navigate(m_news);
            } else {
                ShowStartPage();
            }
        }
        LoadLastFiles();
        ReloadMenu();
    });
}

void TWelcomeForm::Find(const QString &Text)
{
    // Unlike PrepareUrl, the text is always appended to the prefix, and the result goes to the
    // desktop browser, not the pane.
    const QString address = searchPrefix() + Text;
    if (WebSiteLinks::IsWebAddress(address))
        Desktop::instance().openUrl(QUrl(address));
}

QString TWelcomeForm::PrepareUrl(const QString &Url)
{
    if (Url.contains(QStringLiteral("://")) || Url.contains(QLatin1Char('.')))
        return Url;
    return searchPrefix() + Url;
}

void TWelcomeForm::OpenHelp()
{
    const QString local = DataDir::GetDataDir() + QStringLiteral("help.pdf");
    if (QFileInfo(local).isFile()) {
        Desktop::instance().openFile(local);
        return;
    }
    const QString address = WebSiteLinks::Help();
    if (WebSiteLinks::IsWebAddress(address))
        Desktop::instance().openUrl(QUrl(address));
}

void TWelcomeForm::LoadLastFiles()
{
    LastFilesMenu->clear();
    // Each action keeps the recent list's slot number, not the path, so LoadFile asks the list for
    // the file afresh when the action is chosen.
    for (const RecentFile &entry : recentFileList().lastFiles()) {
        const QString name = QFileInfo(entry.file).fileName();
        QAction *item = LastFilesMenu->addAction(name);
        const QString hint = QStringLiteral("Load file ") + name + QStringLiteral(" to SQL Editor");
        item->setToolTip(hint);
        item->setStatusTip(hint);
        item->setData(entry.slot);
        const int slot = entry.slot;
        connect(item, &QAction::triggered, this, guarded([this, slot] { LoadFile(slot); }));
    }
}

void TWelcomeForm::ReloadMenu()
{
    mainStatus().refreshRecentFiles();
}

void TWelcomeForm::LoadFile(int slot)
{
    const QString file = recentFileList().slotFile(slot);
    // A slot that is now empty, or that names a file that has gone, opens nothing.
    if (!file.isEmpty() && QFileInfo(file).isFile())
        FormFactory::CreateNewSQLFormFromFile(file, QString());
}

void TWelcomeForm::NavigateClick()
{
    const QString text = Address->text().trimmed();
    if (!text.isEmpty())
        Navigate(PrepareUrl(text));
}

void TWelcomeForm::Navigate(const QString &address)
{
    // The address being left is pushed only when there is one; the start page clears m_current, so
    // it never becomes a step of the history.
    if (!m_current.isEmpty())
        m_history.append(m_current);
    load(address);
}

void TWelcomeForm::Back()
{
    if (m_history.isEmpty())
        return;
    // Back pops the last address without pushing the current one, because it calls load directly
    // rather than Navigate, so there is no forward step.
    load(m_history.takeLast());
}

void TWelcomeForm::load(const QString &address)
{
    m_current = address;
    Address->setText(address);
    // The counter makes this load the newest; an earlier load still running keeps its handle in
    // m_loads, but its page will be ignored.
    const int generation = ++m_generation;
    // The form joins every load before it goes, so the posted result never outlives it.
    m_loads.emplace_back(generation, ThreadProc::StartThreadProc([this, generation, address](std::stop_token stop) {
                             // Closing the page stops a load still waiting for the site.
                             const QString text = WebHelper::DownloadText(address, PageTimeouts, stop);
                             // A load asked to stop posts nothing.
                             if (stop.stop_requested())
                                 return;
                             QMetaObject::invokeMethod(
                                 this, [this, generation, address, text] { pageArrived(generation, address, text); },
                                 Qt::QueuedConnection);
                         }));
}

void TWelcomeForm::pageArrived(int generation, const QString &address, const QString &text)
{
    // The finished load's handle is freed whether or not its page is still wanted, so m_loads only
    // holds loads whose result has not arrived.
    for (auto it = m_loads.begin(); it != m_loads.end(); ++it) {
        if (it->first == generation) {
            SlotGuard::run([&] { ThreadProc::KillThreadProc(it->second); });
            m_loads.erase(it);
            break;
        }
    }
    // With loads 3 and 4 both running, load 3's page arrives while m_generation is 4 and is
    // dropped after its handle is freed.
    if (generation != m_generation)
        return; // a later navigation took its place
    if (text.isEmpty() && address == m_news) {
        // No news without network: the start page takes its place, without a word about the failure.
        ShowStartPage();
        emit documentComplete(address);
        return;
    }
    // Any other empty download shows the escaped address in a short failure note; text that
    // Qt::mightBeRichText judges as markup is shown as HTML, and anything else as plain text.
    if (text.isEmpty())
        Browser->setHtml(QStringLiteral("<p>The page could not be loaded:</p><p>%1</p>").arg(address.toHtmlEscaped()));
    else if (Qt::mightBeRichText(text))
        Browser->setHtml(text);
    else
        Browser->setPlainText(text);
    // An address such as "page.html#top" scrolls to the "top" anchor after the text is set.
    const QString fragment = QUrl(address).fragment();
    if (!fragment.isEmpty())
        Browser->scrollToAnchor(fragment);
    Browser->setFrameShape(QFrame::NoFrame);
    emit documentComplete(address);
}

namespace {

const QString LocalScheme = QStringLiteral("tevrandi");

QString localLink(const QString &kind, const QString &value, const QString &caption)
{
    QUrl link;
    link.setScheme(LocalScheme);
    link.setPath(kind);
    // The value is percent-encoded into a single "v" query item, which runLocalLink reads back
    // fully decoded; connection "My DB" gets path "connection" and query "v=My%20DB".
    link.setQuery(QStringLiteral("v=") + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(link.toString(QUrl::FullyEncoded), caption.toHtmlEscaped());
}

QString localized(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

} // namespace

// Three numbered steps link to commands, and the connections and recent-files lists appear only
// when non-empty; recent-file links carry the slot number, with the file's folder in small print.
QString TWelcomeForm::startPageHtml(const QList<RecentFile> &files, const QStringList &connections)
{
    QString html = QStringLiteral("<h2>%1</h2>").arg(localized("Welcome to Tevrandi").toHtmlEscaped());
    html += QStringLiteral("<h3>%1</h3><ol>").arg(localized("How to start").toHtmlEscaped());
    html += QStringLiteral("<li>%1 %2</li>")
                .arg(localLink(QStringLiteral("action"), QStringLiteral("ConnectionWizard"),
                               localized("Create a connection")),
                     localized("to your database; it appears in the connection pane on the left.").toHtmlEscaped());
    html += QStringLiteral("<li>%1 %2</li>")
                .arg(localLink(QStringLiteral("action"), QStringLiteral("NewSQL"), localized("Open a new script")),
                     localized("and run it with F5; the results appear below the editor.").toHtmlEscaped());
    html += QStringLiteral("<li>%1 %2</li></ol>")
                .arg(localLink(QStringLiteral("action"), QStringLiteral("LoadSQL"), localized("Load a script file")),
                     localized("that you already have.").toHtmlEscaped());
    if (!connections.isEmpty()) {
        html += QStringLiteral("<h3>%1</h3><ul>").arg(localized("Connections").toHtmlEscaped());
        for (const QString &name : connections)
            html += QStringLiteral("<li>%1</li>").arg(localLink(QStringLiteral("connection"), name, name));
        html += QStringLiteral("</ul>");
    }
    if (!files.isEmpty()) {
        html += QStringLiteral("<h3>%1</h3><ul>").arg(localized("Recent files").toHtmlEscaped());
        for (const RecentFile &file : files)
            html +=
                QStringLiteral("<li>%1 <small>%2</small></li>")
                    .arg(localLink(QStringLiteral("file"), QString::number(file.slot), QFileInfo(file.file).fileName()),
                         QFileInfo(file.file).absolutePath().toHtmlEscaped());
        html += QStringLiteral("</ul>");
    }
    return html;
}

void TWelcomeForm::ShowStartPage()
{
    const QList<RecentFile> files = recentFileList().lastFiles();
    const QStringList connections = storedConnections().connectionNames();
    // Clearing m_current keeps the start page out of the back history when the next page is
    // navigated to.
    m_current.clear();
    Address->clear();
    Browser->setHtml(startPageHtml(files, connections));
}

void TWelcomeForm::runLocalLink(const QUrl &link)
{
    const QString value = QUrlQuery(link).queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
    const QString kind = link.path();
    // A non-numeric file value gives toInt's 0, which goes to LoadFile as slot 0.
    if (kind == u"file") {
        LoadFile(value.toInt());
    } else if (kind == u"connection") {
        FormFactory::CreateNewSQLForm(QString(), value, QString(), QString());
    } else if (kind == u"action" && m_main) {
        // The main window's command, else one of a tool window (the connection pane's wizard); never a document
        // tab's command of the same name ("NewSQL" of an editor empties that editor).
        if (QAction *command = m_main->actLst ? m_main->actLst->action(value) : nullptr) {
            command->trigger();
            return;
        }
        // Among the other actions with that object name, the first enabled one outside PageBin
        // runs; if none qualifies, the link does nothing.
        for (QAction *action : m_main->findChildren<QAction *>(value)) {
            const auto *owner = qobject_cast<const QWidget *>(action->parent());
            if (action->isEnabled() && !(owner && m_main->PageBin->isAncestorOf(owner))) {
                action->trigger();
                return;
            }
        }
    }
}

void TWelcomeForm::linkClicked(const QUrl &link)
{
    if (link.scheme() == LocalScheme) {
        runLocalLink(link);
        return;
    }
    // Relative links are resolved against the shown page's address; on the start page m_current is
    // empty, so they stay as given.
    const QUrl target = QUrl(m_current).resolved(link);
    // A link that is only a fragment scrolls within the current page instead of leaving it.
    if (link.toString().startsWith(QLatin1Char('#'))) {
        Browser->scrollToAnchor(link.fragment());
        return;
    }
    // Any other link opens in the desktop browser, and only when IsWebAddress accepts the resolved
    // address.
    if (WebSiteLinks::IsWebAddress(target.toString()))
        Desktop::instance().openUrl(target);
}
