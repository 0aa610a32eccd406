/*
 * A colour swatch widget. A left click opens Qt's colour dialog, the colour is kept as a 24-bit
 * integer with red in the low byte, and it is loaded from and saved to the registry when
 * SmRegistry is set.
 */
#include "foundation/controls/TColorSelector.h"

#include "platform/registry/Registry.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

TColorSelector::TColorSelector(QWidget *parent)
    : QWidget(parent)
{
    resize(20, 20);
    // This runs before any setter, so with the default SmNone it reads nothing; LoadColor must be
    // called again after setSaveMethod(SmRegistry).
    LoadColor();
}

void TColorSelector::setSelectedColor(int color)
{
    // An unchanged colour skips the repaint.
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void TColorSelector::LoadColor()
{
    if (m_saveMethod != TSaveMethod::SmRegistry)
        return;
    Registry registry;
    // Only a DWORD value is taken; a missing key or a value of another type keeps the current
    // colour.
    if (registry.openKeyReadOnly(m_registryPath) && registry.valueType(m_registryName) == RegistryValueType::Dword)
        setSelectedColor(registry.readInteger(m_registryName));
}

void TColorSelector::SaveColor()
{
    if (m_saveMethod != TSaveMethod::SmRegistry)
        return;
    Registry registry;
    if (registry.openKey(m_registryPath, true))
        registry.writeInteger(m_registryName, m_color);
}

void TColorSelector::SelectColor()
{
    QColorDialog dialog(toQColor(m_color), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted)
        setSelectedColor(fromQColor(dialog.selectedColor()));
    emit OnAfterSelectColor(this);
    SaveColor();
}

QColor TColorSelector::toQColor(int color)
{
    // For example, 0x0000FF gives QColor(255, 0, 0), and the default 0xFF0000 gives pure blue.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

int TColorSelector::fromQColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void TColorSelector::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        SelectColor();
    QWidget::mousePressEvent(event);
}

void TColorSelector::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(toQColor(m_color));
    // Shrinking the rect by one pixel keeps the outline's right and bottom edges inside the
    // painted area.
    painter.drawRect(event->rect().adjusted(0, 0, -1, -1));
}
