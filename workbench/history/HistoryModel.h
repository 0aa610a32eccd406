#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>

// The rows of the query history: a caption (the start time) and five sub-items (statement, kind, result,
// connection, elapsed time), plus the row's icon number. Rows are kept compact so that 10^5 of them cost a few
// megabytes: statements are written one after another into large text blocks, and the other texts, which
// mostly repeat from row to row, are kept once in a list of values that rows point into.
class HistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Timestamp, SqlText, Type, Result, Connection, Length, ColumnCount };
    static constexpr int ImageIndexRole = Qt::UserRole + 1;
    // The text colour of the rows of failed statements.
    static inline const QColor ErrorColour = QColor(0xC0, 0x00, 0x00);

    // A row as texts, for reading and writing whole rows.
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

    QList<Row> rows() const;
    Row row(int index) const;
    // The text of a column of a row without a copy; valid until the rows change.
    QStringView textAt(int row, int column) const;
    // A sub-item's text; only the statement is copied.
    QString subItem(int row, int j) const;
    int subItemCount(int row) const;
    int imageIndex(int row) const { return m_rows.at(row).imageIndex; }

    void append(const Row &row);
    // Adds a row of the five sub-items that the list shows only when publish() is called: a script's rows
    // then reach the views in one insertion.
    void stage(QStringView statement, const QString &caption, const QString &kind, const QString &outcome,
               const QString &connection, const QString &elapsed, int imageIndex);
    int stagedCount() const { return int(m_rows.size()) - m_shown; }
    void publish();
    void setRows(const QList<Row> &rows);
    // Removes the rows at these model indexes.
    void removeRowList(QList<int> rows);
    void clear();

    QString highlight() const { return m_highlight; }
    void setHighlight(const QString &text);
    void setColors(const Colors &colors);
    void setIconProvider(std::function<QIcon(int)> provider) { m_icons = std::move(provider); }

private:
    static constexpr int ValueCount = 5; // caption, kind, result, connection, elapsed
    struct Stored
    {
        qint32 block;
        qint32 at;
        qint32 length;
        // Indexes into m_values, -1 for none.
        std::array<qint32, ValueCount> values;
        qint32 imageIndex;
        // Sub-items beyond the fifth, as an index into m_extras; -1 for none.
        qint32 extra;
        qint16 subItemCount;
    };

    void storeRow(QStringView statement, const std::array<const QString *, ValueCount> &values, int subItemCount,
                  const QStringList *extra, int imageIndex);
    void storeRow(const Row &row);
    qint32 keepValue(int field, const QString &value);
    void resetStorage();
    // Rewrites the blocks and values from the rows left once most of them hold removed rows' texts.
    void compactIfWasteful();

    QList<Stored> m_rows;
    // Rows at the front that the views know about; the rest are staged.
    int m_shown = 0;
    QList<QString> m_blocks;
    QList<QString> m_values;
    QList<QStringList> m_extras;
    std::array<qint32, ValueCount> m_lastValues;
    qsizetype m_storedChars = 0;
    qsizetype m_liveChars = 0;
    QString m_highlight;
    Colors m_colors;
    std::function<QIcon(int)> m_icons;
};
