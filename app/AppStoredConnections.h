#pragma once

#include "shell/services/IStoredConnections.h"

// The stored connections of the connection store.
class AppStoredConnections : public IStoredConnections
{
public:
    QStringList connectionNames() override;
    void fillConnectionCombo(QComboBox *list, const QString &selectName) override;
};
