#pragma once

#include "connections/TConnectInfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The stored connections: one key "template\databases\<name>" under HKEY_CURRENT_USER per connection, its fields
// in the subkey "db", the sensitive ones enciphered with the stored-value cipher.

inline const QString ConnectionsKey = QStringLiteral("template\\databases\\");

// "template\databases\" + name.
QString ConnectionKey(const QString &Name);
// The local short date, a blank and the local long time, as the time stamps of a connection are written.
QString ConnectionTimeStamp(const QDateTime &time);

// Writes every field and the "modifed" stamp; creates the key when missing. Values it does not know stay.
// Throws ConnectionError for a name that cannot be used, RegistryError when the store refuses the write.
void SaveConnection(const QString &Name, const QString &DB, const QString &User, const QString &Password,
                    const QString &Provider, qint32 Wa, const QString &Schema, const QString &InitCatalog, bool Custom,
                    const QString &Udl, const QString &Description);
void SaveCustomConnection(const QString &Name, const QString &Udl, const QString &Schema);

// Fills every field but Name from the key "template\databases\" + name. The key is opened read-only and nothing
// is created; a missing key or value reads as empty, as does a value that does not decipher. False when the key
// does not exist.
bool ReadConnection(const QString &KeyPath, TConnectInfo &Info);

// The stored names in the order the registry lists them.
void ListConnections(QStringList &List);
// The stored names that contain Filter (case-sensitive); all of them when Filter is empty.
void ListConnectionsFiltered(QStringList &List, const QString &Filter);
// The stored spelling of a name, found without regard to case; empty text when it is not stored.
QString FindConnection(const QString &Name);

// The connection string of a stored connection (its own string when custom); empty text when it is not stored.
QString GetConnectionString(const QString &Name);
// The same, but empty text also when anything fails.
QString TryGetConnectionString(const QString &Name);

// Whole-key operations of the connection pane.
void DeleteConnection(const QString &Name);
// Copies the key with every value and subkey to NewName, then deletes the old one. False, and nothing changed,
// when NewName is stored already (a change of letter case alone is a rename of the same key).
bool RenameConnection(const QString &Name, const QString &NewName);
// The same copy, keeping the source and its time stamps.
bool CloneConnection(const QString &Name, const QString &NewName);
