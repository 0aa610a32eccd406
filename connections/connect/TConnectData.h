#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class TADOConnection;
class TGradient;
class TPlugForm;

// The "Connection" dialog: edits every field of one stored connection, tests it and connects it. One instance
// serves the program; a new connection starts with empty fields, and nothing is stored until it is saved.
class TConnectData : public QDialog
{
    Q_OBJECT

public:
    explicit TConnectData(QWidget *parent = nullptr);
    ~TConnectData() override;

    static TConnectData &instance();

    void SetConnectionName(const QString &Name);
    // Empty fields for a connection not stored yet.
    void NewConnection(const QString &name);
    // Fills the fields from the store (the key is created when missing), as the dialog shows a connection.
    void LoadConnection(const QString &name);
    // Selects the provider item equal to Prv, else the first containing it; the selection stays otherwise.
    void SetProvider(const QString &Prv);
    void BuildConnectionString();
    void FillProviders();
    void ReloadSchemaList();

    void SaveExecute();
    void TestExecute();
    void ConnectExecute();
    void FilterExecute();
    void SelectFileExecute();
    void ProviderChosen();
    void AuthChosen();
    void CustomStringClicked();
    // The pop-up commands of the user, password and catalogue boxes; box is the box the menu was opened on.
    void LoginMenuCommand(const QString &command, QLineEdit *box);
    // The pop-up commands of the server box.
    void ServerMenuCommand(const QString &command);

    QString ConnectName;
    QString ProviderFilter;
    QString CS;

    QTreeWidget *ControlTree = nullptr;
    QStackedWidget *Pages = nullptr;
    TGradient *PsyGradient = nullptr;
    QComboBox *SchemaSelector = nullptr;
    QComboBox *ORAPROVIDER = nullptr;
    QComboBox *OraDB = nullptr;
    QButtonGroup *Auth = nullptr;
    QLineEdit *OraUser = nullptr;
    QLineEdit *OraPwd = nullptr;
    QLineEdit *InitCatalog = nullptr;
    QLabel *UserLabel = nullptr;
    QLabel *PasswordLabel = nullptr;
    QCheckBox *CustomString = nullptr;
    QPlainTextEdit *ProviderCS = nullptr;
    QPushButton *ShowCSButton = nullptr;
    QLabel *created = nullptr;
    QLabel *modifed = nullptr;
    QLabel *accessed = nullptr;
    QPlainTextEdit *Desc = nullptr;
    TPlugForm *PlugForm = nullptr;
    QMenu *ServerMenu = nullptr;
    QMenu *LoginMenu = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createGeneralPage();
    QWidget *createDetailsPage();
    QWidget *createToolsPage();
    void updateLoginBoxes();
    // The connection string line: the password shown as in the password box, the real one kept in CS.
    void showConnectionString(const QString &text);
    // The line's text with the masked password put back.
    QString connectionStringText() const;
    void pickSchemaForProvider();
    void selectSchema(const QString &name);

    TADOConnection *m_connection = nullptr;
    QLineEdit *m_loginMenuBox = nullptr;
    // The password value that the connection string line shows masked, as it stands in the string.
    QString m_hiddenPassword;
};
