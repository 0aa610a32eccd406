/*
 * Builds the splash window: a white, borderless, always-on-top window with the application's name
 * in a large bold font above a version line, centred on the primary screen. Escape or any mouse
 * press closes it. Because the window deletes itself on close, a holder of its pointer must not
 * use it after either of those.
 */
#include "shell/TStartForm.h"

#include "foundation/system/VersionHelper.h"
#include "foundation/text/Translation.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TStartForm::TStartForm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("StartForm"));
    // With WA_DeleteOnClose every close path, the Escape key as well as the click, also destroys
    // the widget.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, QColor(0x40, 0x40, 0x40));
    setPalette(white);

    auto *title = new QLabel(QGuiApplication::applicationName(), this);
    title->setObjectName(QStringLiteral("Title"));
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    // The title font is three times the label's default point size, e.g. 9 pt becomes 27 pt.
    big.setPointSize(big.pointSize() * 3);
    big.setBold(true);
    title->setFont(big);

    Label1 =
        new QLabel(Translation::TranslateText(QStringLiteral("Version : ")) + VersionHelper::GetExeFullVersion(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(Label1);
    layout->addStretch();
    resize(420, 240);
    // Moves the window so that its centre sits on the centre of the screen's available area; with
    // no primary screen it stays where Qt placed it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TStartForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

void TStartForm::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    close();
}
