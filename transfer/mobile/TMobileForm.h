#pragma once

#include "transfer/mobile/MobileGateway.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Connect to mobile device": exports a stored connection's tables or a query for mobile devices and switches
// the server that hands them out. One window lives for the whole run; closing it leaves the server as it is.
class TMobileForm : public QDialog
{
    Q_OBJECT

public:
    explicit TMobileForm(QWidget *parent = nullptr);

    MobileGateway &gateway() { return m_gateway; }
    MobileGateway::FileType fileType() const;

    void FormShow();
    void WebServerClick();
    void ExportAllTablesExecute();
    void ExportTableExecute();
    void ExportQueryExecute();
    void CleardirectoryActionExecute();
    void ShowDirectoryExecute();
    void DownloadMobileAppExecute();
    void CloseActionExecute();

    // The main window's "Mobile gateway": shows the window, or with Shift held switches the server on (after
    // exporting every table) or off without showing it.
    static void ConnectToMobileDeviceExecute(bool shiftHeld);
    static TMobileForm *instance();
    static void resetInstance();
    static void registerWindow();

    QComboBox *firstBase;
    QLineEdit *Tblname;
    QLineEdit *QryString;
    QComboBox *TypeBox;
    QCheckBox *WebServer;
    QCheckBox *ShowmessageLabel;
    QLabel *myPanel;
    // Where a device finds the running server (address, port and token) and which interfaces listen, or why the
    // server could not start.
    QLabel *addressPanel;
    QPushButton *ShowDirectory;
    QPushButton *ExportAllTables;
    QPushButton *ExportTable;
    QPushButton *ExportQuery;
    QPushButton *Cleardirectory;
    QPushButton *CloseButton;
    QPushButton *DownloadMobileApp;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showStatus(const QString &failure = QString());
    // The addresses a device opens, with the token, and the interfaces listened on.
    QString connectText() const;

    MobileGateway m_gateway;
};
