#pragma once

#include "shell/TDbFilter.h"

#include <QDialog>

class QListWidget;

// The history filter dialog: the twelve kinds and the known connections, each with a mark.
class TFilterForm : public QDialog
{
    Q_OBJECT

public:
    explicit TFilterForm(QWidget *parent = nullptr);

    QListWidget *types() const { return m_types; }
    QListWidget *connections() const { return m_connections; }
    // Adds a connection name, marked, unless the list holds it already.
    void addConnection(const QString &name);
    QStringList unmarkedConnections() const;
    // "Ok": the marks of the kinds go into filter, in order.
    void copyMarksTo(TDbFilter &filter) const;

private:
    QListWidget *m_types;
    QListWidget *m_connections;
};
