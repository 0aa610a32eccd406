/*
 * Gives QsciLexerSQL a keyword set of its own for data types. The constructor takes the base
 * lexer's set 1 and drops each word listed in dataTypes. keywords() then returns that reduced list
 * for set 1 and the data types for set 5, and leaves every other set to the base class.
 */
#include "workbench/editor/SqlLexer.h"

#include <QList>
#include <QSet>

namespace {

// Lower case: Scintilla's SQL lexer compares keywords folded to lower case.
const char *const dataTypes = "bigint binary bit blob bool boolean bytea char character clob date datetime "
                              "datetime2 dec decimal double float image int int2 int4 int8 integer interval json "
                              "jsonb long longblob longtext mediumint mediumtext money nchar nclob ntext number "
                              "numeric nvarchar nvarchar2 raw real serial bigserial smallint smallmoney text time "
                              "timestamp timestamptz tinyint tinytext uniqueidentifier uuid varbinary varchar "
                              "varchar2 xml year";

} // namespace

SqlLexer::SqlLexer(QObject *parent)
    : QsciLexerSQL(parent)
    , m_dataTypes(dataTypes)
{
    const QList<QByteArray> types = m_dataTypes.split(' ');
    const QSet<QByteArray> typeSet(types.begin(), types.end());
    QList<QByteArray> reserved;
    // simplified() collapses runs of whitespace, so split(' ') yields single words; the empty
    // check drops the one empty entry that an empty list produces.
    for (const QByteArray &word : QByteArray(QsciLexerSQL::keywords(1)).simplified().split(' ')) {
        if (!word.isEmpty() && !typeSet.contains(word))
            reserved.append(word);
    }
    m_reserved = reserved.join(' ');
    setFoldComments(true);
    setFoldCompact(false);
}

const char *SqlLexer::keywords(int set) const
{
    switch (set) {
    case 1:
        // Both lists are members, so the returned pointers stay valid as long as the lexer lives.
        return m_reserved.constData();
    case 5:
        return m_dataTypes.constData();
    default:
        return QsciLexerSQL::keywords(set);
    }
}
