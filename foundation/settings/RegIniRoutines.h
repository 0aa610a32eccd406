#pragma once

#include "platform/registry/Registry.h"

#include <QString>
#include <QStringList>

// Free routines over the registry and INI profile files: each opens what it needs, does one thing and releases it.
// The INI routines work on section "qel" of the named file.

QString IniReadString(const QString &file, const QString &key, const QString &defaultValue);
void IniWriteString(const QString &file, const QString &key, const QString &value);
void IniDeleteKey(const QString &file, const QString &key);
void IniDeleteEntriesContaining(const QString &file, const QString &text);
void IniReadKeyParts(const QString &file, const QString &prefix, QStringList &list);
// Every key of section "qel" in file order.
QStringList IniReadKeys(const QString &file);

// Sorts without regard to case and drops duplicates that differ only in case.
void SortUniqueStrings(QStringList &list);

bool RegKeyExistsHKCU(const QString &key);
bool RegValueExists(const QString &name, const QString &key, RegistryRoot root = RegistryRoot::CurrentUser);
void RegGetSubKeyNames(const QString &key, QStringList &list);
void RegWriteString(const QString &name, const QString &value, const QString &key,
                    RegistryRoot root = RegistryRoot::CurrentUser);
void RegWriteInteger(const QString &name, qint32 value, const QString &key,
                     RegistryRoot root = RegistryRoot::CurrentUser);
void RegWriteExpandString(RegistryRoot root, const QString &key, const QString &name, const QString &value);
QString RegReadString(const QString &name, const QString &defaultValue, const QString &key,
                      RegistryRoot root = RegistryRoot::CurrentUser);
qint32 RegReadInteger(const QString &name, qint32 defaultValue, const QString &key,
                      RegistryRoot root = RegistryRoot::CurrentUser);
QString RegReadValueString(RegistryRoot root, const QString &key, const QString &name, const QString &defaultValue);
void RegDeleteKey(const QString &key, RegistryRoot root = RegistryRoot::CurrentUser);
void RegDeleteValue(const QString &key, const QString &name, RegistryRoot root = RegistryRoot::CurrentUser);
