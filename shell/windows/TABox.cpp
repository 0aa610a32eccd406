/*
 * The version dialog: labels filled from the program's version each time it is shown, a licence
 * link that opens the licence file, and buttons that open pages named by settings. Page addresses
 * come from settings with fixed defaults, and only http and https addresses are opened. The
 * licence label is made clickable through an event filter; a double click on the dialog shows the
 * data directory in its place.
 */
#include "shell/windows/TABox.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/system/VersionHelper.h"
#include "platform/desktop/Desktop.h"
#include "shell/FormControl.h"
#include "shell/SlotGuard.h"
#include "shell/welcome/WebSiteLinks.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Unknown setting names fall through to the last default.
QString defaultPage(const QString &setting)
{
    if (setting == TABox::FacebookSetting)
        return QStringLiteral("https://www.facebook.com/");
    if (setting == TABox::GooglePlusSetting)
        return QStringLiteral("https://plus.google.com/");
    if (setting == TABox::TwitterSetting)
        return QStringLiteral("https://twitter.com/");
    return QStringLiteral("https://www.youtube.com/");
}

} // namespace

TABox::TABox(QWidget *parent)
    : QDialog(parent)
    , m_appName(QGuiApplication::applicationName())
{
    setObjectName(QStringLiteral("ABox"));
    setWindowTitle(QStringLiteral("Version information"));
    setModal(true);

    ProductName = new QLabel(this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont big = ProductName->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    ProductName->setFont(big);
    Version = new QLabel(this);
    Version->setObjectName(QStringLiteral("Version"));
    License = new QLabel(QStringLiteral("Read license agreement"), this);
    License->setObjectName(QStringLiteral("License"));
    License->setCursor(Qt::PointingHandCursor);
    QFont link = License->font();
    link.setUnderline(true);
    License->setFont(link);
    // A label has no click signal, so eventFilter watches it for mouse releases.
    License->installEventFilter(this);

    const auto network = [this](const QString &name, const QString &hint, const QString &setting) {
        auto *button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(name);
        button->setToolTip(hint);
        button->setAutoRaise(true);
        // setting is copied into the lambda, so each button keeps its own setting name after this
        // lambda returns.
        connect(button, &QToolButton::clicked, this, guarded([setting] { OpenPage(setting); }));
        return button;
    };
    Facebook = network(QStringLiteral("Facebook"), QStringLiteral("Follow us on Facebook"), FacebookSetting);
    GooglePlus = network(QStringLiteral("GooglePlus"), QStringLiteral("Follow us on Google Plus"), GooglePlusSetting);
    Twitter = network(QStringLiteral("Twitter"), QStringLiteral("Follow us on Twitter"), TwitterSetting);
    YouTube = network(QStringLiteral("YouTube"), QStringLiteral("Follow us on YouTube"), YouTubeSetting);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OK"));
    OKButton->setDefault(true);

    auto *networks = new QHBoxLayout;
    for (QToolButton *button : {Facebook, GooglePlus, Twitter, YouTube})
        networks->addWidget(button);
    networks->addStretch();
    networks->addWidget(OKButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ProductName);
    layout->addWidget(Version);
    layout->addWidget(License);
    layout->addStretch();
    layout->addLayout(networks);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TABox::SetAppName(const QString &name)
{
    m_appName = name;
}

QString TABox::captionLine() const
{
    // The name, version and build marker, joined by single spaces.
    return m_appName + QLatin1Char(' ') + VersionHelper::GetExeVersion() + QLatin1Char(' ') +
           FormControl::BuildMarker();
}

QString TABox::LicenseFile()
{
    return DataDir::GetExeDir() + QStringLiteral("license.txt");
}

void TABox::OpenLicense()
{
    // A missing licence file is ignored rather than opened.
    if (QFileInfo(LicenseFile()).isFile())
        Desktop::instance().openFile(LicenseFile());
}

QString TABox::PageAddress(const QString &setting)
{
    // The stored value wins; without one, the network's default page is used.
    return Cfg::GetString(setting, defaultPage(setting));
}

void TABox::OpenPage(const QString &setting)
{
    const QString address = PageAddress(setting);
    // A setting holding anything but an http or https address with a host opens nothing.
    if (WebSiteLinks::IsWebAddress(address))
        Desktop::instance().openUrl(QUrl(address));
}

void TABox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The texts are set on each show, so a changed name or a licence file added since is
    // reflected, and a label changed by a double click goes back.
    SlotGuard::run([this] {
        ProductName->setText(captionLine());
        Version->setText(VersionHelper::GetExeFullVersion());
        License->setText(QStringLiteral("Read license agreement"));
        License->setVisible(QFileInfo(LicenseFile()).isFile());
    });
}

void TABox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QDialog::mouseDoubleClickEvent(event);
    SlotGuard::run([this] {
        // Puts the data directory into the licence label and shows it even without a licence file;
        // a click on it still opens only the licence file.
        License->setText(DataDir::GetDataDir());
        License->setVisible(true);
    });
}

bool TABox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == License && event->type() == QEvent::MouseButtonRelease)
        SlotGuard::run([this] { OpenLicense(); });
    // The event is passed on to the base filter, not consumed here.
    return QDialog::eventFilter(watched, event);
}
