#pragma once

// The key/text pairs of a language file, kept in file order with repeated keys allowed.
// Qt's JSON object sorts its members and keeps the last of two equal keys; language files need
// the first one, so they are read with this class's own reader.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <utility>

class TextPairs
{
public:
    // Appends the pair; an existing pair with the same key keeps answering look-ups.
    void addPair(const QString &key, const QString &text);

    bool contains(const QString &key) const { return m_first.contains(key); }
    // The text of the first pair with this exact key; empty when there is none.
    QString text(const QString &key) const;

    qsizetype count() const { return m_pairs.size(); }
    const QList<std::pair<QString, QString>> &pairs() const { return m_pairs; }

    // Parses one JSON object (BOM-free text). Member values that are not strings are kept as their JSON text;
    // null counts as no value. Throws std::runtime_error with the position on malformed input.
    static TextPairs fromJson(const QString &json);

    // One line of ASCII: characters below 32 or above 127 as \uXXXX, "/" as "\/". No line break.
    QByteArray toJson() const;

private:
    QList<std::pair<QString, QString>> m_pairs;
    QHash<QString, qsizetype> m_first;
};
