/*
 * Draws each tab's close cross in paint and makes it act like a button without creating widgets.
 * tabSizeHint and initStyleOption reserve the room a right or left button would take, so the style
 * lays out captions as if a button were there. crossRect asks the style where that button would
 * sit, and paintEvent, the mouse handlers and the tooltip all place the cross from it. Two fields
 * carry state between events: m_hovered (the cross under the mouse) and m_pressed (the cross held
 * down), and a close is only emitted on a release over the cross that was pressed.
 */
#include "shell/DocumentTabBar.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QToolTip>

DocumentTabBar::DocumentTabBar(QWidget *parent)
    : QTabBar(parent)
{
    // The cross under the mouse is drawn raised.
    setMouseTracking(true);
}

void DocumentTabBar::setCrossRule(std::function<bool(int)> hasCross)
{
    m_hasCross = std::move(hasCross);
    // The rule decides the tab sizes and the crosses drawn, so the bar repaints at once.
    update();
}

bool DocumentTabBar::hasCross(int index) const
{
    // An index outside the bar never has a cross, so crossRect and tabSizeHint need no range check
    // of their own.
    if (index < 0 || index >= count())
        return false;
    return !m_hasCross || m_hasCross(index);
}

QSize DocumentTabBar::crossSize() const
{
    // The cross takes the size the style gives its own close indicator, so it matches the buttons
    // of other tab bars.
    return {style()->pixelMetric(QStyle::PM_TabCloseIndicatorWidth, nullptr, this),
            style()->pixelMetric(QStyle::PM_TabCloseIndicatorHeight, nullptr, this)};
}

QTabBar::ButtonPosition DocumentTabBar::crossSide() const
{
    return ButtonPosition(style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, this));
}

void DocumentTabBar::initStyleOption(QStyleOptionTab *option, int tabIndex) const
{
    QTabBar::initStyleOption(option, tabIndex);
    // The room a cross button would take, so the caption is placed and elided beside the cross.
    if (!hasCross(tabIndex))
        return;
    // The style places the caption and elides it around a button of this size, although no button
    // widget exists.
    if (crossSide() == LeftSide)
        option->leftButtonSize = crossSize();
    else
        option->rightButtonSize = crossSize();
}

QSize DocumentTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    if (!hasCross(index))
        return size;
    // The bar measures a tab without asking initStyleOption: the cross and the gap a button gets are added here.
    constexpr int Gap = 4;
    // Example: a horizontal tab with a 16×16 cross, no icon and a 14-pixel font grows 16 + 4 = 20
    // pixels wider and 16 − 14 = 2 pixels taller.
    const QSize cross = crossSize();
    const bool vertical =
        shape() == RoundedWest || shape() == RoundedEast || shape() == TriangularWest || shape() == TriangularEast;
    // Across the tab, the cross may be taller than the caption and the icon.
    const int content = qMax(fontMetrics().height(), tabIcon(index).isNull() ? 0 : iconSize().height());
    if (vertical) {
        size.rheight() += cross.height() + Gap;
        size.rwidth() += qMax(0, cross.width() - content);
    } else {
        size.rwidth() += cross.width() + Gap;
        size.rheight() += qMax(0, cross.height() - content);
    }
    return size;
}

QRect DocumentTabBar::crossRect(int index) const
{
    if (!hasCross(index) || !isTabVisible(index))
        return {};
    QStyleOptionTab option;
    // The option is built as for painting, so the sub-element rectangle agrees with where the
    // caption was placed.
    initStyleOption(&option, index);
    const QStyle::SubElement element =
        crossSide() == LeftSide ? QStyle::SE_TabBarTabLeftButton : QStyle::SE_TabBarTabRightButton;
    const QRect room = style()->subElementRect(element, &option, this);
    // The style's room may be larger than the cross; the cross sits at its top-left corner with
    // its own size.
    return {room.topLeft(), crossSize()};
}

int DocumentTabBar::crossAt(const QPoint &at) const
{
    const int index = tabAt(at);
    // Gives -1 when the point is over no tab or over a tab but outside its cross.
    return index >= 0 && crossRect(index).contains(at) ? index : -1;
}

void DocumentTabBar::setHovered(int index)
{
    // Mouse moves inside one cross, or over no cross, cause no repaint.
    if (index == m_hovered)
        return;
    m_hovered = index;
    update();
}

void DocumentTabBar::paintEvent(QPaintEvent *event)
{
    // The base bar paints the tabs first; the crosses are drawn over them.
    QTabBar::paintEvent(event);
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i) || !tabRect(i).intersects(event->rect()))
            continue;
        const QRect cross = crossRect(i);
        if (cross.isEmpty())
            continue;
        QStyleOption option;
        option.initFrom(this);
        option.rect = cross;
        option.state |= QStyle::State_AutoRaise;
        // initFrom marks the option as under the mouse whenever the bar is, so this is cleared and
        // hover is set per cross instead.
        option.state &= ~QStyle::State_MouseOver;
        // While any cross is held, no cross is drawn raised; the held one is drawn sunken only
        // while the mouse is still over it.
        if (i == m_hovered && m_pressed < 0)
            option.state |= QStyle::State_Raised | QStyle::State_MouseOver;
        if (i == m_pressed && i == m_hovered)
            option.state |= QStyle::State_Sunken;
        if (i == currentIndex())
            option.state |= QStyle::State_Selected;
        painter.drawPrimitive(QStyle::PE_IndicatorTabClose, option);
    }
}

void DocumentTabBar::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on a cross is taken; every other press goes to the base bar.
    const int index = event->button() == Qt::LeftButton ? crossAt(event->position().toPoint()) : -1;
    if (index < 0) {
        QTabBar::mousePressEvent(event);
        return;
    }
    // A press on a cross neither selects the tab nor counts as a click on it.
    m_pressed = index;
    update();
    event->accept();
}

void DocumentTabBar::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(crossAt(event->position().toPoint()));
    // While a cross is held, moves do not reach the base bar, which never received that press.
    if (m_pressed < 0)
        QTabBar::mouseMoveEvent(event);
}

void DocumentTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    // A release with no cross held, or of another button, belongs to the base bar.
    if (m_pressed < 0 || event->button() != Qt::LeftButton) {
        QTabBar::mouseReleaseEvent(event);
        return;
    }
    const int pressed = m_pressed;
    // m_pressed is cleared before the signal, since a slot may remove the tab and shift the
    // indices.
    m_pressed = -1;
    update();
    event->accept();
    // As with a button: the close happens when the press is let go over the same cross.
    if (crossAt(event->position().toPoint()) == pressed)
        emit tabCloseRequested(pressed);
}

void DocumentTabBar::leaveEvent(QEvent *event)
{
    setHovered(-1);
    QTabBar::leaveEvent(event);
}

bool DocumentTabBar::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (crossAt(help->pos()) >= 0) {
            QToolTip::showText(help->globalPos(), tr("Close Tab"), this);
            // Returning true keeps the tab's own tooltip from showing over the cross.
            return true;
        }
    }
    return QTabBar::event(event);
}
