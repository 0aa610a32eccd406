/*
 * Makes QSplitter create DoubleClickHandle handles, which re-emit an enabled handle's left-button
 * double click as the owning splitter's OnDblClick signal.
 */
#include "foundation/controls/TExSplitter.h"

#include <QMouseEvent>

namespace {

class DoubleClickHandle : public QSplitterHandle
{
public:
    DoubleClickHandle(Qt::Orientation orientation, TExSplitter *parent)
        : QSplitterHandle(orientation, parent)
        , m_owner(parent)
    {}

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && isEnabled())
            emit m_owner->OnDblClick(m_owner);
        // The event still goes on to the base class after the signal.
        QSplitterHandle::mouseDoubleClickEvent(event);
    }

private:
    TExSplitter *m_owner;
};

} // namespace

TExSplitter::TExSplitter(QWidget *parent)
    : QSplitter(parent)
{}

TExSplitter::TExSplitter(Qt::Orientation orientation, QWidget *parent)
    : QSplitter(orientation, parent)
{}

QSplitterHandle *TExSplitter::createHandle()
{
    // QSplitter calls this for each handle it adds, so each handle takes the splitter's current
    // orientation.
    return new DoubleClickHandle(orientation(), this);
}
