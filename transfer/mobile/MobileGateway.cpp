#include "transfer/mobile/MobileGateway.h"

#include "connections/ConnectionSwitch.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/text/FileHelpers.h"
#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "platform/files/FileError.h"
#include "transfer/export/CsvExportWriter.h"
#include "transfer/export/JsonExportWriter.h"
#include "transfer/mobile/GatewayError.h"
#include "transfer/mobile/GatewayServer.h"
#include "workbench/results/DatasetHelpers.h"

#include <QApplication>
#include <QMessageBox>
#include <QTcpServer>

namespace {

QString translated(const QString &text)
{
    return Translation::TranslateText(text);
}

} // namespace

MobileGateway::Host &MobileGateway::host()
{
    static Host instance;
    return instance;
}

void MobileGateway::showNotice(const QString &text)
{
    if (host().message)
        host().message(text);
    else
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), text);
}

MobileGateway::MobileGateway()
{
    ADOTable.setConnection(&Selected);
    qry.setConnection(&Selected);
}

MobileGateway::~MobileGateway() = default;

QString MobileGateway::servedFolder()
{
    const QString folder =
        DataDir::FindEntry(DataDir::AddTrailingBackslash(DataDir::GetDataDir()), DownloadsFolderName);
    DataDir::ForceFolder(folder);
    return DataDir::AddTrailingBackslash(folder);
}

QString MobileGateway::exportFileName(const QString &name, FileType type)
{
    QString file = name;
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
    ADOTable.close();
    ADOTable.setTableName(table);
    ADOTable.open();
    SaveExportFile(textOf(&ADOTable, type), exportFileName(table, type), notify);
}

void MobileGateway::SaveExportFile(const QString &text, const QString &fileName, bool notify)
{
    TextFiles::WriteTextFile(servedFolder() + fileName, text, true);
    if (!notify)
        return;
    showNotice(translated(QStringLiteral("Saved to")) + u' ' + fileName);
}

bool MobileGateway::ClearDirectory()
{
    const QString question = translated(QStringLiteral("Clear?"));
    const bool yes = host().confirm
                         ? host().confirm(question)
                         : QMessageBox::question(QApplication::activeWindow(), QApplication::applicationName(),
                                                 question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (!yes)
        return false;
    FileHelpers::ShellDeleteFiles(servedFolder(), QStringLiteral("*.json"), false);
    return true;
}

void MobileGateway::setServerActive(bool active)
{
    if (active == serverActive())
        return;
    if (!active) {
        m_server.reset();
        m_port = 0;
        return;
    }
    auto server = std::make_unique<GatewayServer>(servedFolder());
    const int wanted = Cfg::GetInt(PortSetting, DefaultPort);
    // Our own listener, so a refused port comes with its reason.
    auto *listener = new QTcpServer(server.get());
    if (wanted < 0 || wanted > 65535 || !listener->listen(QHostAddress::Any, quint16(wanted)))
        throw GatewayError(
            QStringLiteral("The mobile gateway cannot listen on port %1: %2").arg(wanted).arg(listener->errorString()));
    const quint16 port = listener->serverPort();
    server->bind(listener);
    m_server = std::move(server);
    m_port = port;
}

QString MobileGateway::statusText() const
{
    return translated(QStringLiteral("Status :")) + u' ' +
           translated(serverActive() ? QStringLiteral("Active") : QStringLiteral("Deactive"));
}
