#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

enum class TFillDirection { fdTopToBottom, fdBottomToTop, fdLeftToRight, fdRightToLeft };

// The coloured title band of dialogs and wizards: a gradient in bands of solid colour with a caption on it.
class TGradient : public QWidget
{
    Q_OBJECT

public:
    explicit TGradient(QWidget *parent = nullptr);

    QColor ColorFirst() const { return m_colorFirst; }
    void setColorFirst(const QColor &color);
    QColor ColorSecond() const { return m_colorSecond; }
    void setColorSecond(const QColor &color);
    TFillDirection FillDirection() const { return m_fillDirection; }
    void setFillDirection(TFillDirection direction);
    // Tenths of a degree, counter-clockwise.
    int FontAngle() const { return m_fontAngle; }
    void setFontAngle(int angle);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    int TextIdientX() const { return m_textIdientX; }
    void setTextIdientX(int x);
    int TextIdientY() const { return m_textIdientY; }
    void setTextIdientY(int y);
    bool verticalcentred() const { return m_verticalcentred; }
    void setVerticalcentred(bool centred);

    // The band drawn off screen at the control's size, as the next repaint shows it.
    QImage render() const;

    // Fills rect with colorCount bands from c1 to c2 in the direction; pixels left over at the far edge get the
    // end colour.
    static void GradientFill(QPainter &painter, const QRect &rect, const QColor &c1, const QColor &c2,
                             TFillDirection direction, int colorCount);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colorFirst = Qt::white;
    QColor m_colorSecond = QColor(255, 0, 0);
    TFillDirection m_fillDirection = TFillDirection::fdTopToBottom;
    int m_fontAngle = 0;
    QString m_caption;
    int m_textIdientX = 0;
    int m_textIdientY = 0;
    bool m_verticalcentred = false;
};
