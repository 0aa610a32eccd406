#pragma once

// The connection pane's three connection dialogs. The program shows the real dialogs modally; the tests
// record the request instead.

#include "foundation/services/Service.h"

#include <QString>

class IConnectionDialogs
{
public:
    static constexpr const char *serviceName = "connection dialogs";

    virtual ~IConnectionDialogs() = default;

    // Loads the stored connection into the properties dialog and shows it.
    virtual void showConnectionProperties(const QString &name) = 0;
    // Shows the properties dialog without loading, so the fields of the connection shown last serve as a
    // template.
    virtual void showCreateConnection() = 0;
    // The wizard and the ODBC dialog; true when they created a connection.
    virtual bool showConnectionWizard() = 0;
    virtual bool showODBCDialog() = 0;
};

inline IConnectionDialogs &connectionDialogs()
{
    return Service<IConnectionDialogs>::get();
}
