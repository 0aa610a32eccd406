#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <functional>

// The rows of the query history: a caption (the start time) and five sub-items (statement, kind, result,
// connection, elapsed time), plus the row's icon number. A flat table so that 10^5 rows stay cheap.
class HistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Timestamp, SqlText, Type, Result, Connection, Length, ColumnCount };
    static constexpr int ImageIndexRole = Qt::UserRole + 1;

    struct Row
    {
        QString caption;
        QStringList subItems;
        int imageIndex = -1;

        QString subItem(int j) const { return j < subItems.size() ? subItems.at(j) : QString(); }
    };

    struct Colors
    {
        bool enabled = true;
        QColor first;
        QColor second;
        QColor selected;
        QColor font;
    };

    explicit HistoryModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QList<Row> &rows() const { return m_rows; }
    const Row &row(int index) const { return m_rows.at(index); }
    void append(const Row &row);
    // Appends count rows, make(i) building the i-th, in one insertion: views and proxies handle a long run of
    // rows once, and the rows are built in place.
    template <typename Make> void appendRows(qsizetype count, Make &&make)
    {
        if (count <= 0)
            return;
        const qsizetype at = m_rows.size();
        beginInsertRows(QModelIndex(), int(at), int(at + count - 1));
        if (m_rows.capacity() < at + count)
            m_rows.reserve(std::max(2 * m_rows.capacity(), at + count));
        for (qsizetype i = 0; i < count; ++i)
            m_rows.append(make(i));
        endInsertRows();
    }
    void setRows(QList<Row> rows);
    // Removes the rows at these model indexes.
    void removeRowList(QList<int> rows);
    void clear();

    QString highlight() const { return m_highlight; }
    void setHighlight(const QString &text);
    void setColors(const Colors &colors);
    void setIconProvider(std::function<QIcon(int)> provider) { m_icons = std::move(provider); }

private:
    QList<Row> m_rows;
    QString m_highlight;
    Colors m_colors;
    std::function<QIcon(int)> m_icons;
};

Q_DECLARE_TYPEINFO(HistoryModel::Row, Q_RELOCATABLE_TYPE);
