#pragma once

// What the "Connect to mobile device" window does, apart from its controls: exports of a stored connection's
// tables and of a query into the data folder's "Downloads" folder as JSON or CSV files, clearing the JSON files
// there, and the HTTP server that hands those files to devices on the network by name.

#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TADOTable.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <memory>

class GatewayServer;
class QComboBox;

class MobileGateway
{
public:
    enum class FileType { Json, Csv };

    static inline const QString DownloadsFolderName = QStringLiteral("Downloads");
    static inline const QString AllTablesFileName = QStringLiteral("alltables.json");
    static inline const QString QueryFileName = QStringLiteral("query");
    static inline const QString JsonKey = QStringLiteral("values");
    // Binding port 80 needs rights an ordinary Linux user lacks, so the port can be set.
    static inline const QString PortSetting = QStringLiteral("MobileGatewayPort");
    static constexpr int DefaultPort = 80;
    // The address to listen on; empty listens on every interface, since a phone on the network must reach it.
    static inline const QString AddressSetting = QStringLiteral("MobileGatewayAddress");

    // Shows a notice in a message box.
    static void showNotice(const QString &text);

    MobileGateway();
    ~MobileGateway();

    // The data folder's "Downloads" folder with a trailing "/", created when missing.
    static QString servedFolder();
    // name + ".json" or ".csv"; path separators in a table name become "_" so the file stays in the folder.
    static QString exportFileName(const QString &name, FileType type);

    // Opens the connection chosen in combo, reusing the open one when the choice is the same.
    void switchConnection(QComboBox *combo);
    const QString &connectionName() const { return OldConnection; }

    // "alltables.json" with the user tables, then every table in list order.
    void ExportAllTables(QComboBox *combo, FileType type, bool notify);
    // Nothing for an empty name.
    void ExportTable(QComboBox *combo, const QString &table, FileType type, bool notify);
    // Nothing for an empty query.
    void ExportQuery(QComboBox *combo, const QString &sql, FileType type, bool notify);
    void ExportTableFile(const QString &table, FileType type, bool notify);
    void SaveExportFile(const QString &text, const QString &fileName, bool notify);
    // Asks first; removes only the JSON files. False when declined.
    bool ClearDirectory();

    // Starts or stops the HTTP server, with a new access token on each start; an address or port that cannot be
    // opened raises an error naming them and the settings that choose them.
    void setServerActive(bool active);
    bool serverActive() const { return m_server != nullptr; }
    // The port listened on; 0 while stopped.
    quint16 serverPort() const { return m_port; }
    // The token a request must carry ("?token=" or "Authorization: Bearer"); empty while stopped.
    QByteArray accessToken() const;
    // The addresses a device opens, one per listening interface address (loopback last), with port and token.
    QStringList deviceAddresses() const;
    // "name address" for each interface address listened on.
    QStringList listeningInterfaces() const;
    // "Status : Active" or "Status : Deactive", translated piece by piece.
    QString statusText() const;

    TADOConnection Selected;
    TADOTable ADOTable;
    TADOQuery qry;

private:
    QString textOf(TCustomADODataSet *dataSet, FileType type) const;

    QString OldConnection;
    std::unique_ptr<GatewayServer> m_server;
    quint16 m_port = 0;
    QHostAddress m_address;
};
