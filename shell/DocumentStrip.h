#pragma once

// The main window's strip of document tabs: a tab widget whose bar draws the tabs' close crosses (DocumentTabBar).
// The plus page, which opens a new editor, has none.

#include <QTabWidget>

class DocumentTabBar;

class DocumentStrip : public QTabWidget
{
    Q_OBJECT

public:
    explicit DocumentStrip(QWidget *parent = nullptr);

    DocumentTabBar *documentTabBar() const { return m_bar; }

private:
    DocumentTabBar *m_bar;
};
