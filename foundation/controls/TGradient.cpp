/*
 * Paints a banded gradient with a rotated caption. Each paint renders the whole widget into an
 * off-screen RGB32 image through render, which fills it by GradientFill with 255 bands and then
 * draws the caption. Every setter stores its value and schedules a repaint.
 */
#include "foundation/controls/TGradient.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// a * b / c rounded half away from zero, as the band colours are defined.
int mulDiv(int a, int b, int c)
{
    const long long n = static_cast<long long>(a) * b;
    // Half of |c| is added before dividing the magnitudes, and the sign is put back afterwards;
    // for example, mulDiv(1, 255, 2) gives (510 + 2) / 4 = 128.
    const long long q = (std::llabs(n) * 2 + std::llabs(c)) / (2 * std::llabs(static_cast<long long>(c)));
    return static_cast<int>((n < 0) != (c < 0) ? -q : q);
}

} // namespace

TGradient::TGradient(QWidget *parent)
    : QWidget(parent)
{}

void TGradient::setColorFirst(const QColor &color)
{
    m_colorFirst = color;
    update();
}

void TGradient::setColorSecond(const QColor &color)
{
    m_colorSecond = color;
    update();
}

void TGradient::setFillDirection(TFillDirection direction)
{
    m_fillDirection = direction;
    update();
}

void TGradient::setFontAngle(int angle)
{
    m_fontAngle = angle;
    update();
}

void TGradient::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TGradient::setTextIdientX(int x)
{
    m_textIdientX = x;
    update();
}

void TGradient::setTextIdientY(int y)
{
    m_textIdientY = y;
    update();
}

void TGradient::setVerticalcentred(bool centred)
{
    m_verticalcentred = centred;
    update();
}

QImage TGradient::render() const
{
    QImage bmp(size(), QImage::Format_RGB32);
    if (bmp.isNull())
        return bmp;
    QPainter painter(&bmp);
    GradientFill(painter, bmp.rect(), m_colorFirst, m_colorSecond, m_fillDirection, 255);

    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    // Centring uses the height of the letter T, not the caption's own bounds.
    const int y = m_verticalcentred ? (bmp.height() - metrics.boundingRect("T").height()) / 2 : m_textIdientY;
    painter.translate(m_textIdientX, y);
    // FontAngle is in tenths of a degree and Qt rotates clockwise, hence the negated division by
    // ten.
    painter.rotate(-m_fontAngle / 10.0);
    painter.drawText(0, metrics.ascent(), m_caption);
    return bmp;
}

void TGradient::GradientFill(QPainter &painter, const QRect &rect, const QColor &c1, const QColor &c2,
                             TFillDirection direction, int colorCount)
{
    if (rect.isEmpty())
        return;
    if (colorCount <= 1) {
        painter.fillRect(rect, c1);
        return;
    }
    const bool vertical = direction == TFillDirection::fdTopToBottom || direction == TFillDirection::fdBottomToTop;
    const bool forward = direction == TFillDirection::fdTopToBottom || direction == TFillDirection::fdLeftToRight;
    // Backward directions swap the colours but still paint from the top or left, so c1 ends up at
    // the bottom or right.
    const QColor start = forward ? c1 : c2;
    const QColor end = forward ? c2 : c1;
    const int extent = vertical ? rect.height() : rect.width();
    const int dr = end.red() - start.red();
    const int dg = end.green() - start.green();
    const int db = end.blue() - start.blue();

    // There are at least two bands and at most one per pixel. Band k gets start + k * delta /
    // (bands - 1), so the first band is start and the last is end.
    const int bands = std::max(2, std::min(colorCount, extent));
    const int bandSize = extent / bands;
    auto strip = [&](int offset, int thickness) {
        return vertical ? QRect(rect.left(), rect.top() + offset, rect.width(), thickness)
                        : QRect(rect.left() + offset, rect.top(), thickness, rect.height());
    };
    if (bandSize > 0) {
        for (int k = 0; k < bands; ++k) {
            const QColor color(start.red() + mulDiv(k, dr, bands - 1), start.green() + mulDiv(k, dg, bands - 1),
                               start.blue() + mulDiv(k, db, bands - 1));
            painter.fillRect(strip(bandSize * k, bandSize), color);
        }
    }
    // For example, an extent of 100 with 30 bands gives bandSize 3 covering 90 pixels, and the
    // last 10 get the end colour. A one-pixel extent has bandSize 0 and is painted entirely here.
    const int rest = extent % bands;
    if (rest > 0)
        painter.fillRect(strip(extent - rest, rest), end);
}

void TGradient::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, render());
}
