#pragma once

// The Messages table: texts that the code builds at run time, keyed by their English wording.
// The language window shows it and applies language files to it; TranslateText reads it.

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

#include <utility>

class MessagesTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { KeyColumn, TextColumn, ColumnCount };

    // Starts with the built-in rows.
    explicit MessagesTable(QObject *parent = nullptr);

    static QList<std::pair<QString, QString>> defaultRows();

    void setRows(const QList<std::pair<QString, QString>> &rows);
    const QList<std::pair<QString, QString>> &rows() const { return m_rows; }

    QString key(int row) const { return m_rows.at(row).first; }
    QString text(int row) const { return m_rows.at(row).second; }
    void setText(int row, const QString &text);

    // Row of the first key equal to key without regard to case, or -1.
    int findKey(const QString &key) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void rebuildIndex();

    QList<std::pair<QString, QString>> m_rows;
    QHash<QString, int> m_firstRow; // case-folded key -> first row
};
