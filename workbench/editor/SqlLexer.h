#pragma once

#include <Qsci/qscilexersql.h>

#include <QByteArray>

// QScintilla's SQL lexer with data types in a keyword set of their own, so "Datatypes" can be coloured apart
// from reserved words.
class SqlLexer : public QsciLexerSQL
{
    Q_OBJECT

public:
    // The Scintilla style that holds data type names.
    static constexpr int DataType = KeywordSet5;

    explicit SqlLexer(QObject *parent = nullptr);

    const char *keywords(int set) const override;

private:
    QByteArray m_reserved;
    QByteArray m_dataTypes;
};
