#pragma once

#include <QString>

class QComboBox;
class TADOConnection;

// Reconnects a window's own connection to the stored connection chosen in its drop-down. When the choice is
// CurrentName already, only makes sure the connection is open. The open error reaches the caller, and
// CurrentName then keeps its old value so the next call tries again.
void SwitchConnection(QString &CurrentName, QComboBox *Combo, TADOConnection &Connection);
