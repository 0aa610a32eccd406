#pragma once

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QWidget;
class TGradient;

// The "Connection Wizard": creates a stored connection in six steps, from an installed provider, a connection
// string or an ODBC data source.
class TWzdCon : public QDialog
{
    Q_OBJECT

public:
    explicit TWzdCon(QWidget *parent = nullptr);

    static TWzdCon &instance();

    // A password the user chose to have proposed; none by default.
    static inline const QString DefaultPasswordSetting = QStringLiteral("WizardDefaultPassword");

    // Replaces the items by the schema files of the schemas folder, as the file system lists them.
    static void FillSchemaList(QComboBox *SSCombo);

    // Back to page 0 with the schema list filled, as the wizard shows.
    void Start();
    void NextExecute();
    void BackExecute();
    void UpdateListExecute();
    void SelectFileExecute();
    void LoadFromFileExecute();
    int page() const;
    int choice() const;
    // True once the last run created a connection.
    bool created() const { return m_created; }

    TGradient *Info = nullptr;
    QStackedWidget *Pages = nullptr;
    QButtonGroup *TypeGroup = nullptr;
    QTreeWidget *PROLIST = nullptr;
    QComboBox *Filter = nullptr;
    QWidget *ProviderPanel = nullptr;
    QWidget *StringPanel = nullptr;
    QPlainTextEdit *CSText = nullptr;
    // The data source page: a file or data-source name, or for server drivers the server, port and database.
    QWidget *FilePanel = nullptr;
    QComboBox *OraDB = nullptr;
    QWidget *ServerPanel = nullptr;
    QLineEdit *Server = nullptr;
    QLineEdit *Port = nullptr;
    QLineEdit *Database = nullptr;
    QLineEdit *OraUser = nullptr;
    QLineEdit *OraPwd = nullptr;
    QButtonGroup *Auth = nullptr;
    QLineEdit *ConnectName = nullptr;
    QComboBox *SchemaSelector = nullptr;
    QPushButton *BackButton = nullptr;
    QPushButton *NextButton = nullptr;
    QPushButton *CloseButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showPage(int index);
    void createConnection();
    // The provider picked on page 1 ("SQLite3", "PostgreSQL Unicode"); the data-source provider for a DSN.
    QString provider() const;
    // True when the provider reaches a server rather than a file or a data source.
    bool serverProvider() const;
    // Fits the data source page and the schema proposal to the provider picked.
    void providerChosen();

    bool m_created = false;
};
