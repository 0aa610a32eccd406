#pragma once

// The one way a part of the program reaches a service that a higher layer or the tests provide: the layer
// that needs a service declares its interface, app/ installs one implementation at start and the tests
// install their double. Asking for a service nobody installed is a programming error and fails loudly.

#include <stdexcept>
#include <string>

// Raised when a service is asked for before anything installed it.
class MissingService : public std::logic_error
{
public:
    explicit MissingService(const char *name)
        : std::logic_error(std::string("No ") + name + " service is installed")
    {}
};

// Interface names its service with a `static constexpr const char *serviceName`.
template <class Interface> class Service
{
public:
    Service() = delete;

    static Interface &get()
    {
        if (!s_instance)
            throw MissingService(Interface::serviceName);
        return *s_instance;
    }
    static bool installed() { return s_instance != nullptr; }
    // The implementation stays owned by the caller; nullptr takes it out again.
    static void install(Interface *instance) { s_instance = instance; }

private:
    static inline Interface *s_instance = nullptr;
};

// Puts another implementation in place for one scope and brings the previous one back at its end.
template <class Interface> class ServiceOverride
{
public:
    explicit ServiceOverride(Interface &instance)
        : m_previous(Service<Interface>::installed() ? &Service<Interface>::get() : nullptr)
    {
        Service<Interface>::install(&instance);
    }
    ~ServiceOverride() { Service<Interface>::install(m_previous); }
    ServiceOverride(const ServiceOverride &) = delete;
    ServiceOverride &operator=(const ServiceOverride &) = delete;

private:
    Interface *m_previous;
};
