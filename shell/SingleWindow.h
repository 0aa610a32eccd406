#pragma once

// The one window of its kind that a run keeps: made on first use, made again once something deleted it, so the
// window holds its controls' state between showings.
//
//     TPumpForm *TPumpForm::instance(QWidget *parent) { return SingleWindow<TPumpForm>::instance(parent); }
//     void TPumpForm::resetInstance() { SingleWindow<TPumpForm>::reset(); }

#include <QPointer>
#include <QWidget>

#include <concepts>
#include <functional>
#include <utility>

template <typename W> class SingleWindow
{
public:
    // The window; make() builds it when there is none, so what it needs (a parent, a data file) is looked up
    // only then.
    template <typename Make>
    requires std::invocable<Make &>
    static W *instance(Make &&make)
    {
        QPointer<W> &window = slot();
        if (!window)
            window = std::invoke(make);
        return window;
    }

    static W *instance(QWidget *parent)
    {
        return instance([parent] { return new W(parent); });
    }

    // The window if one is made, else nullptr.
    static W *current() { return slot(); }

    // Tests start each case from a fresh window.
    static void reset()
    {
        delete slot().data();
        slot() = nullptr;
    }

private:
    static QPointer<W> &slot()
    {
        static QPointer<W> window;
        return window;
    }
};

// Brings a window made once to the front; a modal one holds the whole program until it closes.
inline void showAndRaise(QWidget *window, bool modal)
{
    if (modal)
        window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
}
