#pragma once

// The document strip's tab bar. It draws each tab's close cross itself instead of giving every tab a button
// widget: Qt lays out every tab's buttons again each time one is added, which made opening many tabs at start
// cost the square of their number. A click on a cross asks the tab to close (tabCloseRequested), as the button did.

#include <QTabBar>

#include <functional>

class DocumentTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit DocumentTabBar(QWidget *parent = nullptr);

    // Which tabs carry a cross; unset: all of them.
    void setCrossRule(std::function<bool(int index)> hasCross);
    bool hasCross(int index) const;
    // Where the tab's cross is drawn and answers, in the bar's coordinates; empty for a tab without one.
    QRect crossRect(int index) const;

protected:
    void initStyleOption(QStyleOptionTab *option, int tabIndex) const override;
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    QSize crossSize() const;
    ButtonPosition crossSide() const;
    int crossAt(const QPoint &at) const;
    void setHovered(int index);

    std::function<bool(int)> m_hasCross;
    int m_hovered = -1;
    int m_pressed = -1;
};
