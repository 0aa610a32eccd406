/*
 * Keeps the names of the connections to open after start-up in one enciphered setting, as names
 * separated by ";". The read function deciphers the setting and the write function enciphers it.
 * Split drops empty parts, and every name comparison except the one in CheckList ignores letter
 * case through ConnectionName::same. Add and Del only rework plain text, and the SaveAutoOpen
 * functions wrap them with a read and a write.
 */
#include "connections/AutoConnectList.h"

#include "connections/ConnectionName.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/StoredSecrets.h"

#include <QListWidget>

#include <algorithm>

QStringList SplitAutoConnectList(const QString &PlainList)
{
    return PlainList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool IsInAutoConnectList(const QString &PlainList, const QString &Name)
{
    const QStringList names = SplitAutoConnectList(PlainList);
    return std::any_of(names.begin(), names.end(),
                       [&Name](const QString &listed) { return ConnectionName::same(listed, Name); });
}

QString AutoConnectListAdd(const QString &PlainList, const QString &Cn)
{
    // The pane adds a name only when it is not ticked, but a name listed twice would be opened twice.
    if (Cn.isEmpty() || IsInAutoConnectList(PlainList, Cn))
        return PlainList;
    // Adding to an empty list gives a leading separator: "" plus "Prod" gives ";Prod". Split skips
    // the empty first part.
    return PlainList + QLatin1Char(';') + Cn;
}

QString AutoConnectListDel(const QString &PlainList, const QString &Cn)
{
    // The kept names are rebuilt with a leading ";". For example, "A;b;C" without "B" gives
    // ";A;C".
    QString kept;
    for (const QString &name : SplitAutoConnectList(PlainList)) {
        if (!ConnectionName::same(name, Cn))
            kept += QLatin1Char(';') + name;
    }
    return kept;
}

QString ReadAutoConnectList()
{
    return StoredSecrets::DecryptValue(Cfg::GetString(AutoConnectSetting));
}

void WriteAutoConnectList(const QString &PlainList)
{
    Cfg::SetString(AutoConnectSetting, StoredSecrets::EncryptStoredValue(PlainList));
}

bool IsConnectionAllowed(const QString &CName)
{
    return IsInAutoConnectList(ReadAutoConnectList(), CName);
}

void SaveAutoOpenAdd(const QString &Cn)
{
    const QString list = ReadAutoConnectList();
    const QString changed = AutoConnectListAdd(list, Cn);
    // The write is skipped when Add changed nothing, that is, for an empty or already listed name.
    if (changed != list)
        WriteAutoConnectList(changed);
}

void SaveAutoOpenDel(const QString &Cn)
{
    // Unlike the add, this writes back even when no name was removed.
    WriteAutoConnectList(AutoConnectListDel(ReadAutoConnectList(), Cn));
}

void CheckList(QListWidget *List, const QString &ConStr)
{
    for (int row = 0; row < List->count(); ++row) {
        QListWidgetItem *item = List->item(row);
        // This compares the exact text, letter case included, unlike the list functions above.
        if (item->text() == ConStr)
            item->setCheckState(Qt::Checked);
    }
}
