#pragma once

#include "foundation/controls/IFindStrategy.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TADOConnection;

// "Search for object": the tables of a stored connection whose names contain a text. It is also the search of the
// active SQL editor.
class TFindObjForm : public QDialog, public IFindStrategy
{
    Q_OBJECT

public:
    explicit TFindObjForm(QWidget *parent = nullptr);
    ~TFindObjForm() override;

    // The stored connections, the connection pane's one selected.
    void FillConnections();
    void FindObjectExecute();
    // Searches the active SQL editor from its start.
    void Find(const QString &Text) override;

    QComboBox *ConnectionList;
    QLineEdit *ObjectName;
    QPushButton *FindButton;
    QTreeWidget *Results;
    QPushButton *CloseButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<TADOConnection> m_connection;
};
