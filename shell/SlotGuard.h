#pragma once

#include "shell/FormControl.h"

#include <concepts>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// Every slot, action handler and timer handler runs inside this guard, so no exception crosses into Qt: a failure
// goes to the error box and the event loop carries on.
//
//     connect(button, &QPushButton::clicked, this, guarded([this] { save(); }));
//     connect(action, &QAction::triggered, this, guarded(this, &Window::refresh));
//     SlotGuard::run([&] { ... }); // inside an overridden event handler
class SlotGuard
{
public:
    template <typename F> static void run(F &&handler) noexcept
    {
        try {
            std::invoke(std::forward<F>(handler));
        } catch (...) {
            FormControl::ShowException(std::current_exception());
        }
    }
};

// A handler wrapped in the guard; it accepts the arguments its handler accepts, so Qt can connect it to signals
// with more arguments than the handler needs.
template <typename F> class Guarded
{
public:
    explicit Guarded(F handler)
        : m_handler(std::move(handler))
    {}

    template <typename... Args>
    requires std::invocable<F &, Args...>
    void operator()(Args &&...args)
    {
        SlotGuard::run([&] { std::invoke(m_handler, std::forward<Args>(args)...); });
    }

private:
    F m_handler;
};

template <typename F> Guarded<std::decay_t<F>> guarded(F &&handler)
{
    return Guarded<std::decay_t<F>>(std::forward<F>(handler));
}

template <typename T, typename R, typename... Args> auto guarded(T *object, R (T::*method)(Args...))
{
    return guarded([object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); });
}
