/*
 * Backs the mobile window. Exports write table or query text into servedFolder, and
 * setServerActive starts or stops a GatewayServer over that folder. Each export first switches the
 * connection from the combo, then opens ADOTable or qry on Selected and passes the data set to the
 * JSON or CSV writer chosen by FileType. The server is created with a fresh token and the
 * configured address and port. Its port and address are kept, so deviceAddresses and
 * listeningInterfaces can build what a device needs from listenedAddresses.
 */
#include "transfer/mobile/MobileGateway.h"

#include "connections/ConnectionSwitch.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/text/FileHelpers.h"
#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "platform/files/FileError.h"
#include "shell/services/IDialogs.h"
#include "transfer/export/CsvExportWriter.h"
#include "transfer/export/JsonExportWriter.h"
#include "transfer/mobile/GatewayError.h"
#include "transfer/mobile/GatewayServer.h"
#include "workbench/results/DatasetHelpers.h"

#include <QNetworkInterface>
#include <QUrl>

#include <algorithm>

namespace {

QString translated(const QString &text)
{
    return Translation::TranslateText(text);
}

} // namespace

void MobileGateway::showNotice(const QString &text)
{
    dialogs().message(QString(), text);
}

MobileGateway::MobileGateway()
{
    // Both data sets read through Selected, so switchConnection changes what every export sees.
    ADOTable.setConnection(&Selected);
    qry.setConnection(&Selected);
}

MobileGateway::~MobileGateway() = default;

QString MobileGateway::servedFolder()
{
    // Computed and created on each call, so every export and every server start uses the current
    // data folder.
    const QString folder =
        DataDir::FindEntry(DataDir::AddTrailingBackslash(DataDir::GetDataDir()), DownloadsFolderName);
    DataDir::ForceFolder(folder);
    return DataDir::AddTrailingBackslash(folder);
}

QString MobileGateway::exportFileName(const QString &name, FileType type)
{
    QString file = name;
    // The chained replace turns "a/b" into "a_b.csv" for CSV, which keeps the file directly in the
    // served folder.
    file.replace(u'/', u'_').replace(u'\\', u'_');
    return file + (type == FileType::Json ? QStringLiteral(".json") : QStringLiteral(".csv"));
}

void MobileGateway::switchConnection(QComboBox *combo)
{
    SwitchConnection(OldConnection, combo, Selected);
}

QString MobileGateway::textOf(TCustomADODataSet *dataSet, FileType type) const
{
    return type == FileType::Json ? JsonExportWriter::DataSetToJSON(dataSet, JsonKey)
                                  : CsvExportWriter::DataSetToText(dataSet);
}

void MobileGateway::ExportAllTables(QComboBox *combo, FileType type, bool notify)
{
    switchConnection(combo);
    QStringList tables;
    Selected.GetTableNames(tables, false);
    // The table list is always JSON, whatever type the tables use, and it is saved without a
    // notice.
    SaveExportFile(JsonExportWriter::ListToJSON(tables, JsonKey), AllTablesFileName, false);
    for (const QString &table : std::as_const(tables))
        ExportTableFile(table, type, notify);
}

void MobileGateway::ExportTable(QComboBox *combo, const QString &table, FileType type, bool notify)
{
    switchConnection(combo);
    if (!table.isEmpty())
        ExportTableFile(table, type, notify);
}

void MobileGateway::ExportQuery(QComboBox *combo, const QString &sql, FileType type, bool notify)
{
    switchConnection(combo);
    if (sql.isEmpty())
        return;
    DatasetHelpers::OpenQuery(qry, sql);
    SaveExportFile(textOf(&qry, type), exportFileName(QueryFileName, type), notify);
}

void MobileGateway::ExportTableFile(const QString &table, FileType type, bool notify)
{
    // Closed before the name changes, so the next open reads the new table.
    ADOTable.close();
    ADOTable.setTableName(table);
    ADOTable.open();
    SaveExportFile(textOf(&ADOTable, type), exportFileName(table, type), notify);
}

void MobileGateway::SaveExportFile(const QString &text, const QString &fileName, bool notify)
{
    // Written into the served folder, so a running server offers it under that name.
    TextFiles::WriteTextFile(servedFolder() + fileName, text, true);
    if (!notify)
        return;
    showNotice(translated(QStringLiteral("Saved to")) + u' ' + fileName);
}

bool MobileGateway::ClearDirectory()
{
    const QString question = translated(QStringLiteral("Clear?"));
    if (!dialogs().confirm(question))
        return false;
    // Only *.json files are removed; CSV exports stay in the folder.
    FileHelpers::ShellDeleteFiles(servedFolder(), QStringLiteral("*.json"), false);
    return true;
}

void MobileGateway::setServerActive(bool active)
{
    // A repeated call does nothing, so starting twice keeps the first token and port.
    if (active == serverActive())
        return;
    if (!active) {
        m_server.reset();
        m_port = 0;
        return;
    }
    const int wanted = Cfg::GetInt(PortSetting, DefaultPort);
    const QString addressText = Cfg::GetString(AddressSetting).trimmed();
    QHostAddress address(QHostAddress::Any);
    // An empty setting keeps Any; text that setAddress rejects raises an error instead of
    // listening everywhere.
    if (!addressText.isEmpty() && !address.setAddress(addressText))
        throw GatewayError(QStringLiteral("The mobile gateway cannot listen on \"%1\": it is not an address. Change "
                                          "the setting %2, or leave it empty to listen on every interface.")
                               .arg(addressText, AddressSetting));
    auto server = std::make_unique<GatewayServer>(servedFolder(), GatewayServer::makeToken());
    // The range is checked before the cast, since quint16(70000) would wrap to 4464 and bind a
    // port nobody chose.
    if (wanted < 0 || wanted > 65535 || !server->listen(address, quint16(wanted))) {
        const QString reason = wanted < 0 || wanted > 65535 ? QStringLiteral("no such port") : server->errorString();
        QString text = QStringLiteral("The mobile gateway cannot listen on %1 port %2: %3. Change the setting %4")
                           .arg(addressText.isEmpty() ? QStringLiteral("every interface") : addressText)
                           .arg(wanted)
                           .arg(reason, PortSetting);
        // For example, 80 gets this hint; 0 is in range and lets the system pick a port, which is
        // read back below.
        if (wanted > 0 && wanted < 1024)
            text += QStringLiteral(" to a port from 1024 up (lower ports need a right most users do not have)");
        throw GatewayError(text + QStringLiteral(", or %1 to another address.").arg(AddressSetting));
    }
    m_port = server->serverPort();
    m_address = address;
    // The members change only after a successful listen, so a thrown error leaves the server
    // stopped.
    m_server = std::move(server);
}

QByteArray MobileGateway::accessToken() const
{
    return m_server ? m_server->token() : QByteArray();
}

namespace {

struct InterfaceAddress
{
    QString name;
    QHostAddress address;
};

// The addresses the server answers on, IPv4 first and loopback last since a device cannot use it.
QList<InterfaceAddress> listenedAddresses(const QHostAddress &bound)
{
    QList<InterfaceAddress> found;
    QList<InterfaceAddress> loopback;
    // When bound to a wildcard, every interface that is up counts; otherwise only addresses equal
    // to the bound one count, with an IPv4-mapped form matching its IPv4 form.
    const bool any = bound == QHostAddress(QHostAddress::Any) || bound == QHostAddress(QHostAddress::AnyIPv4) ||
                     bound == QHostAddress(QHostAddress::AnyIPv6);
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (!any && !address.isEqual(bound, QHostAddress::TolerantConversion))
                continue;
            if (address.protocol() == QAbstractSocket::IPv6Protocol && address.isLinkLocal())
                continue;
            (address.isLoopback() ? loopback : found).append({interface.humanReadableName(), address});
        }
    }
    // With no match, the bound address itself is listed without a name, so a running server shows
    // at least one entry.
    if (found.isEmpty() && loopback.isEmpty())
        found.append({QString(), bound});
    // The comparator only lifts IPv4 above the rest; stable_sort keeps the interface order within
    // each family.
    const auto ipv4First = [](const InterfaceAddress &a, const InterfaceAddress &b) {
        return a.address.protocol() == QAbstractSocket::IPv4Protocol &&
               b.address.protocol() != QAbstractSocket::IPv4Protocol;
    };
    std::stable_sort(found.begin(), found.end(), ipv4First);
    std::stable_sort(loopback.begin(), loopback.end(), ipv4First);
    return found + loopback;
}

} // namespace

QStringList MobileGateway::deviceAddresses() const
{
    QStringList addresses;
    if (!m_server)
        return addresses;
    for (const InterfaceAddress &entry : listenedAddresses(m_address)) {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        // QUrl puts brackets around an IPv6 host, so the text can be opened as it stands.
        url.setHost(entry.address.toString());
        url.setPort(m_port);
        url.setPath(u'/' + AllTablesFileName);
        // The token is hexadecimal, so it needs no escaping in the query.
        url.setQuery(QStringLiteral("token=") + QString::fromLatin1(m_server->token()));
        addresses.append(url.toString());
    }
    return addresses;
}

QStringList MobileGateway::listeningInterfaces() const
{
    QStringList names;
    if (!m_server)
        return names;
    for (const InterfaceAddress &entry : listenedAddresses(m_address))
        names.append((entry.name.isEmpty() ? QString() : entry.name + u' ') + entry.address.toString());
    return names;
}

QString MobileGateway::statusText() const
{
    // Each word is translated on its own, so the colon and spacing stay as built here.
    return translated(QStringLiteral("Status :")) + u' ' +
           translated(serverActive() ? QStringLiteral("Active") : QStringLiteral("Deactive"));
}
