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

    static inline const QString DefaultPasswordSetting = QStringLiteral("WizardDefaultPassword");
    static inline const QString DefaultPassword = QStringLiteral("plumbvine");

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
    QComboBox *OraDB = nullptr;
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

    bool m_created = false;
};
