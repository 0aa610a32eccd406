/*
 * Shows the running program's version beside a version text given by the caller, and fetches the
 * site's change list into a read-only memo on a background thread each time the dialog is shown.
 * One dialog per run is made through SingleWindow; showModal sets the site version and runs exec,
 * which raises showEvent and so starts the fetch. A generation counter and stop requests keep a
 * fetch from an earlier showing from writing into the memo.
 */
#include "shell/welcome/TWebUpdateForm.h"

#include "foundation/system/VersionHelper.h"
#include "foundation/system/WebHelper.h"
#include "foundation/text/Translation.h"
#include "platform/desktop/Desktop.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/SingleWindow.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "shell/welcome/UpdateCheck.h"
#include "shell/welcome/WebSiteLinks.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TWebUpdateForm::TWebUpdateForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("WebUpdateForm"));
    setWindowTitle(QStringLiteral("New update is available"));
    CurrentVersion = new QLabel(this);
    CurrentVersion->setObjectName(QStringLiteral("CurrentVersion"));
    SiteVersion = new QLabel(this);
    SiteVersion->setObjectName(QStringLiteral("SiteVersion"));
    Features = new QPlainTextEdit(this);
    Features->setObjectName(QStringLiteral("Features"));
    Features->setReadOnly(true);
    Download = new QPushButton(QStringLiteral("Download"), this);
    Download->setObjectName(QStringLiteral("Download"));
    Download->setToolTip(QStringLiteral("Go to home page"));
    Download->setDefault(true);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("Close"));

    auto *versions = new QFormLayout;
    versions->addRow(QStringLiteral("Your version : "), CurrentVersion);
    versions->addRow(QStringLiteral("New version : "), SiteVersion);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Download);
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(versions);
    layout->addWidget(Features, 1);
    layout->addLayout(buttons);
    resize(520, 400);

    connect(Download, &QPushButton::clicked, this, guarded(this, &TWebUpdateForm::DownloadClick));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

TWebUpdateForm &TWebUpdateForm::instance()
{
    // The dialog is parented to the main form when first made; later calls return the same object.
    return *SingleWindow<TWebUpdateForm>::instance([] { return new TWebUpdateForm(FormControl::MainForm()); });
}

void TWebUpdateForm::showModal(const QString &siteVersion)
{
    SiteVersion->setText(siteVersion);
    // exec blocks until Download accepts or Close rejects; showEvent starts the fetch during it.
    exec();
}

TWebUpdateForm::~TWebUpdateForm()
{
    // The running fetch is stopped while the dialog is still whole.
    stopLoad();
}

void TWebUpdateForm::stopLoad()
{
    try {
        ThreadProc::KillThreadProc(m_load);
    } catch (const std::exception &) {
        // A change list that could not be fetched leaves the memo empty; there is nothing else to show.
    }
}

void TWebUpdateForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    SlotGuard::run([this] {
        CurrentVersion->setText(VersionHelper::GetExeFullVersion());
        Features->clear();
        // A fetch left from an earlier showing is stopped before a new one starts, and the counter
        // bump below makes any result it already posted stale.
        stopLoad();
        const int generation = ++m_generation;
        const QString address = WebSiteLinks::ChangeList();
        m_load = ThreadProc::StartThreadProc([this, generation, address](std::stop_token stop) {
            const QString text = WebHelper::DownloadText(address, UpdateCheck::Timeouts, stop);
            // A fetch asked to stop posts nothing.
            if (stop.stop_requested())
                return;
            // The result is posted to the dialog's thread, since the memo is only touched there.
            QMetaObject::invokeMethod(
                this,
                [this, generation, text] {
                    // A result from an earlier showing is dropped, e.g. generation 1 arriving
                    // after the second showing set m_generation to 2.
                    if (generation != m_generation)
                        return;
                    Features->setPlainText(text);
                    emit changeListLoaded();
                },
                Qt::QueuedConnection);
        });
    });
}

void TWebUpdateForm::DownloadClick()
{
    // The download page is only opened: nothing fetched is run.
    TAForm *main = FormControl::MainForm();
    // The main window's "WebSite" command is preferred; without it the site address is opened
    // directly, and only if IsWebAddress accepts it.
    QAction *site = main && main->actLst ? main->actLst->action(QStringLiteral("WebSite")) : nullptr;
    if (site)
        site->trigger();
    else if (WebSiteLinks::IsWebAddress(WebSiteLinks::Site()))
        Desktop::instance().openUrl(QUrl(WebSiteLinks::Site()));
    // The dialog closes as accepted however the site was opened, or if it was not opened at all.
    accept();
}
