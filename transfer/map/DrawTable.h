#pragma once

#include <QString>
#include <QStringList>

// One box of the database map: a table's name and four parallel lists, one entry per column in column order:
// names, type entries ("VARCHAR 50"), primary flags ("P" or "N") and foreign flags ("F" or "N").
class DrawTable
{
public:
    int GetFieldCount() const { return int(m_fields.size()); }
    const QStringList &GetFields() const { return m_fields; }
    const QStringList &GetFieldTypes() const { return m_fieldTypes; }
    const QStringList &GetPrimaryKeys() const { return m_primaryKeys; }
    const QStringList &GetForeignKeys() const { return m_foreignKeys; }
    QString GetTableName() const { return m_tableName; }

    // The box takes the list over; the one it held before goes.
    void SetFields(QStringList list) { m_fields = std::move(list); }
    void SetFieldTypes(QStringList list) { m_fieldTypes = std::move(list); }
    void SetPrimaryKeys(QStringList list) { m_primaryKeys = std::move(list); }
    void SetForeignKeys(QStringList list) { m_foreignKeys = std::move(list); }
    void SetTableName(const QString &name) { m_tableName = name; }

    // The flags of column k; "N" where a list is shorter than the names (a reading that stopped half-way).
    bool isPrimary(int k) const { return k < m_primaryKeys.size() && m_primaryKeys[k] == QLatin1String("P"); }
    bool isForeign(int k) const { return k < m_foreignKeys.size() && m_foreignKeys[k] == QLatin1String("F"); }
    QString typeOf(int k) const { return k < m_fieldTypes.size() ? m_fieldTypes[k] : QString(); }

private:
    QString m_tableName;
    QStringList m_fields;
    QStringList m_fieldTypes;
    QStringList m_primaryKeys;
    QStringList m_foreignKeys;
};
