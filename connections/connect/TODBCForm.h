#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// The "Connect to ODBC" dialog: stores a connection to an ODBC data source.
class TODBCForm : public QDialog
{
    Q_OBJECT

public:
    explicit TODBCForm(QWidget *parent = nullptr);

    static TODBCForm &instance();

    // Fills the schema and data-source lists, as the dialog shows.
    void Start();
    void CreateExecute();
    bool created() const { return m_created; }

    QLineEdit *ConnectName = nullptr;
    QComboBox *ODBCSource = nullptr;
    QComboBox *SchemaSelector = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_created = false;
};
