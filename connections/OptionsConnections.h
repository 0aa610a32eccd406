#pragma once

// Connects the Options dialog to the connection store. It fills in the shell's Options host, which cannot see
// the connection store: the program installs it at start.

#include "connections/AutoConnectList.h"
#include "connections/ConnectionFillers.h"
#include "connections/UdlFile.h"
#include "shell/options/OptionsHost.h"

inline void installOptionsConnections(OptionsHost &host = OptionsHost::instance())
{
    host.fillConnections = [](QListWidget *list) { FillConnectionListView(list, QString()); };
    host.checkList = [](QListWidget *list, const QString &name) { CheckList(list, name); };
    host.readAutoConnect = [] { return ReadAutoConnectList(); };
    host.writeAutoConnect = [](const QString &plainList) { WriteAutoConnectList(plainList); };
    host.exportUdl = [](const QString &file, const QString &name) { ExportConnectionToUdl(file, name); };
}
