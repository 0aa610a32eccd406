#pragma once

#include <QString>
#include <QStringList>

class QListWidget;

// The auto-connect list: the setting "cname" holds, enciphered as one value, the names of the connections the
// connection pane opens after start-up, separated by ";". Writers may leave a leading ";" or empty parts.

inline const QString AutoConnectSetting = QStringLiteral("cname");

// The names of a deciphered list, empty parts skipped.
QStringList SplitAutoConnectList(const QString &PlainList);
// True when Name is in the deciphered list, compared without regard to case.
bool IsInAutoConnectList(const QString &PlainList, const QString &Name);
// The list with Cn appended after ";"; unchanged when it holds Cn already.
QString AutoConnectListAdd(const QString &PlainList, const QString &Cn);
// The list without Cn (letter case ignored), every kept name written as ";" + name.
QString AutoConnectListDel(const QString &PlainList, const QString &Cn);

// The deciphered setting; empty when unset or undecipherable.
QString ReadAutoConnectList();
void WriteAutoConnectList(const QString &PlainList);

bool IsConnectionAllowed(const QString &CName);
void SaveAutoOpenAdd(const QString &Cn);
void SaveAutoOpenDel(const QString &Cn);
// Ticks every row of the list whose text equals ConStr exactly.
void CheckList(QListWidget *List, const QString &ConStr);
