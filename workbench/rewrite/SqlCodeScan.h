#pragma once

#include "workbench/sql/SqlDialect.h"

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <vector>

// SQL text cut into the items the rewriting commands reason about: words, single symbols, quoted pieces
// (string literals and quoted identifiers), comments and runs of white space, each with its place in the
// text and its parenthesis depth. Keywords are found only among words, so text inside quotes and comments
// never matches.
class SqlCodeScan
{
public:
    enum class Kind { Word, Symbol, Quoted, Comment, Space };

    struct Item
    {
        Kind kind;
        qsizetype pos; // 0-based
        qsizetype len;
        int depth; // "(" and ")" carry the depth outside them
        qsizetype end() const { return pos + len; }
    };

    explicit SqlCodeScan(const QString &text, const SqlDialect &dialect = SqlDialect::generic());

    const std::vector<Item> &items() const { return m_items; }
    QStringView textOf(const Item &item) const { return QStringView(m_text).sliced(item.pos, item.len); }
    QStringView textOf(int index) const { return textOf(m_items[std::size_t(index)]); }
    int count() const { return int(m_items.size()); }
    const Item &at(int index) const { return m_items[std::size_t(index)]; }

    // Space and comments carry no meaning of their own.
    bool isSignificant(int index) const;
    bool isSymbol(int index, QChar c) const;
    // A word that is one of the keywords (ASCII letters compared without case) and not part of a dotted name.
    bool isKeyword(int index, std::initializer_list<const char *> keywords) const;
    // The first keyword at depth 0 from index on; -1 when none.
    int findKeyword(std::initializer_list<const char *> keywords, int from = 0) const;
    // The next or previous significant item; -1 when none.
    int nextSignificant(int index) const;
    int previousSignificant(int index) const;
    // The first item after the keyword at index that ends its clause: a listed keyword or ";" at the
    // keyword's depth, or a ")" that closes a parenthesis opened before it; count() when none.
    int clauseEnd(int keyword, std::initializer_list<const char *> enders) const;
    // The name right after the keyword at index: the significant items up to white space, a comment, ",",
    // ";", "(" or ")"; as item indexes [first, last], or first = -1 when no name follows.
    void nameAfter(int keyword, int &first, int &last) const;

private:
    void add(Kind kind, qsizetype pos, qsizetype len);
    void addCode(QStringView piece, qsizetype base);

    QString m_text;
    std::vector<Item> m_items;
    int m_depth = 0;
};
