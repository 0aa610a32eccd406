#pragma once

#include "foundation/controls/IFindStrategy.h"
#include "foundation/system/HttpTimeouts.h"
#include "foundation/system/ThreadProc.h"
#include "shell/services/IRecentFileList.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QTextBrowser;
class QUrl;
class QToolButton;
class TAForm;

// "Welcome": the start page in the centre of the main window while no document is open. It shows the site's news
// page, the recent script files and an address box that loads pages or searches the web. Without news (turned off,
// or no network) it shows a page of its own: how to start, the recent files and the stored connections.
class TWelcomeForm : public QWidget, public IFindStrategy
{
    Q_OBJECT

public:
    // The recent files come from the SQL editor's list, which lives outside the shell.
    using RecentFile = IRecentFileList::Entry;

    // Limits of a page load; the page loads on a thread of its own.
    static constexpr HttpTimeouts PageTimeouts{3000, 10000};

    // main gives the "LoadSQL" and "NewSQL" buttons their commands; nullptr leaves them without.
    explicit TWelcomeForm(TAForm *main, QWidget *parent = nullptr);
    ~TWelcomeForm() override;

    // Searches the web in the default browser: the search prefix followed by the text.
    void Find(const QString &Text) override;
    // An address is kept; anything else becomes a web search.
    static QString PrepareUrl(const QString &Url);
    // The local help file when there is one, else the site's help page.
    static void OpenHelp();

    // The page made here, with links that run the program's own commands.
    void ShowStartPage();
    static QString startPageHtml(const QList<RecentFile> &files, const QStringList &connections);

    void LoadLastFiles();
    void ReloadMenu();
    void LoadFile(int slot);

    // Loads the page into the browser; the previous page goes to the history.
    void Navigate(const QString &address);
    // The page before the current one; nothing without one.
    void Back();
    // The address box's text.
    void NavigateClick();
    QString currentAddress() const { return m_current; }

    QToolButton *LoadSQL = nullptr;
    QToolButton *NewSQL = nullptr;
    QToolButton *LastFiles;
    QToolButton *NavigateButton;
    QToolButton *BackButton;
    QLineEdit *Address;
    QTextBrowser *Browser;
    QMenu *LastFilesMenu;

signals:
    // After a page load ended, successful or not.
    void documentComplete(const QString &address);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load(const QString &address);
    void pageArrived(int generation, const QString &address, const QString &text);
    void linkClicked(const QUrl &link);

    void runLocalLink(const QUrl &link);

    QPointer<TAForm> m_main;
    QString m_news;
    QString m_current;
    QStringList m_history;
    bool m_newsShown = false;
    int m_generation = 0;
    std::vector<std::pair<int, ThreadProc::Handle>> m_loads;
};
