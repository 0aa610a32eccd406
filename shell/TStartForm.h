#pragma once

#include <QWidget>

class QLabel;

// The splash window of the start-up: borderless, white, centred, with the program's name and version. Esc or a
// click closes it.
class TStartForm : public QWidget
{
    Q_OBJECT

public:
    explicit TStartForm(QWidget *parent = nullptr);

    QLabel *Label1;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
