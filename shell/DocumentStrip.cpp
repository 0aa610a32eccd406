#include "shell/DocumentStrip.h"

#include "shell/DocumentTabBar.h"
#include "shell/FormFactory.h"

DocumentStrip::DocumentStrip(QWidget *parent)
    : QTabWidget(parent)
    , m_bar(new DocumentTabBar(this))
{
    m_bar->setCrossRule([this](int index) { return !FormFactory::isPlusPage(this, index); });
    setTabBar(m_bar);
    // The tab widget passes its bar's close requests on only while it makes the crosses itself.
    connect(m_bar, &QTabBar::tabCloseRequested, this, &QTabWidget::tabCloseRequested);
}
