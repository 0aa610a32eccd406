/*
 * Renders TGradient into images and checks chosen pixels against colours worked out from the
 * banding. The parameterised cases call the static GradientFill on a black RGB32 image, one case
 * per fill direction, and PrintTo labels each case by name. The last tests cover a one-colour fill
 * and the TGradient widget itself, rendered with and without a caption.
 */
#include "foundation/controls/TGradient.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct Pixel
{
    QPoint at;
    QRgb colour;
};

struct GradientCase
{
    const char *name;
    QSize size;
    TFillDirection direction;
    QColor first;
    QColor second;
    std::vector<Pixel> pixels;
};

// Google Test finds this overload through argument lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const GradientCase &c, std::ostream *os)
{
    *os << c.name;
}

class GradientFill : public testing::TestWithParam<GradientCase>
{
};

TEST_P(GradientFill, DrawsBandsFromTheStartToTheEndColour)
{
    const GradientCase &c = GetParam();
    // The image starts black, so any pixel the fill misses shows up as a wrong colour.
    QImage image(c.size, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The painter is scoped so that it ends before any pixel is read.
        QPainter painter(&image);
        TGradient::GradientFill(painter, image.rect(), c.first, c.second, c.direction, 255);
    }
    for (const Pixel &p : c.pixels)
        EXPECT_EQ(QColor(image.pixel(p.at)).name().toStdString(), QColor(p.colour).name().toStdString())
            << "at " << p.at.x() << "," << p.at.y();
}

const QColor White = Qt::white;
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

// With a colour count of 255, a height of 100 gives one-pixel bands: band 50 has 255 - round(50 ×
// 255 / 99) = 126 (0x7e) in green and blue. A width of 600 gives 255 bands of 2 pixels each, so
// x=2 starts the second band (0xfe). The last 90 pixels past 510 take the end colour. The reversed
// directions put the second colour at the starting edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, GradientFill,
    testing::Values(
        // 100 one-pixel bands; band k has 255 - round(k * 255 / 99) in green and blue.
        GradientCase{
            "top_to_bottom_one_pixel_bands",
            {10, 100},
            TFillDirection::fdTopToBottom,
            White,
            Red,
            {{{0, 0}, 0xffffff}, {{5, 1}, 0xfffcfc}, {{5, 50}, 0xff7e7e}, {{9, 98}, 0xff0303}, {{9, 99}, 0xff0000}}},
        // 255 bands of 2 pixels cover 510 pixels; the last 90 get the end colour.
        GradientCase{"left_to_right_with_rest",
                     {600, 4},
                     TFillDirection::fdLeftToRight,
                     White,
                     Red,
                     {{{0, 0}, 0xffffff},
                      {{1, 3}, 0xffffff},
                      {{2, 0}, 0xfffefe},
                      {{508, 0}, 0xff0000},
                      {{509, 0}, 0xff0000},
                      {{510, 0}, 0xff0000},
                      {{599, 3}, 0xff0000}}},
        GradientCase{"one_pixel_high_is_the_end_colour",
                     {50, 1},
                     TFillDirection::fdTopToBottom,
                     White,
                     Red,
                     {{{0, 0}, 0xff0000}, {{49, 0}, 0xff0000}}},
        GradientCase{"bottom_to_top_starts_with_the_second_colour",
                     {3, 10},
                     TFillDirection::fdBottomToTop,
                     White,
                     Blue,
                     {{{0, 0}, 0x0000ff}, {{0, 9}, 0xffffff}}},
        GradientCase{"right_to_left",
                     {10, 3},
                     TFillDirection::fdRightToLeft,
                     White,
                     Blue,
                     {{{0, 0}, 0x0000ff}, {{9, 2}, 0xffffff}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TGradientTest, SingleColourCountFillsWithTheFirstColour)
{
    QImage image(5, 5, QImage::Format_RGB32);
    QPainter painter(&image);
    // A count of 1 means no gradient: the whole rectangle, down to the far corner, takes the first
    // colour.
    TGradient::GradientFill(painter, image.rect(), Blue, Red, TFillDirection::fdTopToBottom, 1);
    // The painter is still in scope, so it must be ended explicitly before pixels are read.
    painter.end();
    EXPECT_EQ(image.pixel(4, 4), Blue.rgb());
}

TEST(TGradientTest, ControlDrawsItsBandAndCaption)
{
    TGradient band;
    band.resize(200, 29);
    band.setColorFirst(QColor(0, 0x80, 0xC0));
    band.setColorSecond(White);
    band.setFillDirection(TFillDirection::fdLeftToRight);
    // render() gives an image of the widget's own size, with the first colour at the left edge and
    // the second at the right for this direction.
    const QImage plain = band.render();
    EXPECT_EQ(plain.size(), QSize(200, 29));
    EXPECT_EQ(plain.pixel(0, 28), QColor(0, 0x80, 0xC0).rgb());
    EXPECT_EQ(plain.pixel(199, 0), White.rgb());

    band.setCaption("ERROR");
    band.setTextIdientX(5);
    band.setVerticalcentred(true);
    const QImage captioned = band.render();
    // The caption must change something in the left half of the widget.
    EXPECT_NE(captioned.copy(0, 0, 100, 29), plain.copy(0, 0, 100, 29));
    // Nothing is drawn left of the indent.
    EXPECT_EQ(captioned.copy(0, 0, 5, 29), plain.copy(0, 0, 5, 29));
}

} // namespace
