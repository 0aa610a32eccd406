#pragma once

#include "workbench/TSQLParser.h"
#include "workbench/sql/SqlDialect.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One statement of a script, as the splitter cut it: the text between two delimiters, the delimiters left out.
struct ScriptPiece
{
    QString text;
    // A CREATE TRIGGER, PROCEDURE, FUNCTION, PACKAGE or EVENT statement, or a compound statement of its own: its body
    // may need the ";" before its end.
    bool routine = false;
};

// Where a statement lies in its script, for running it without copying it out first.
struct ScriptRange
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool routine = false;
    // The statement's keywords for the classifier, read in the same pass.
    TSQLParser::Keywords keywords;
    // The piece holds no comment, no ":" or "?" outside quotes and no final ";", and reads alike on its own: then
    // the statement to send is the text from trimmedStart, trimmedLength long (the piece less its blanks), with
    // nothing else to find in it.
    bool plain = false;
    qsizetype trimmedStart = 0;
    qsizetype trimmedLength = 0;
    // A COPY that moves its rows through the client (where the dialect has it): FROM STDIN, whose data lines after
    // it the splitter passed over, or TO STDOUT.
    enum class ClientCopy : quint8 { None, FromStdin, ToStdout };
    ClientCopy clientCopy = ClientCopy::None;
    // A line of the engine's own client's commands (psql's "\" lines, where the dialect has them): for that client
    // only, never sent.
    bool clientCommand = false;
    // Whether "\" escapes in '...' of this statement, as the session's settings before it left the rule.
    bool backslashEscapes = false;
    // The rule once the statement has run: it differs where the statement is a SET of the rule.
    bool backslashEscapesAfter = false;
};

// Cuts a script into statements in one pass. A delimiter counts only outside quoted strings and identifiers,
// comments, dollar-quoted bodies, parentheses and the blocks of a routine or compound statement; a delimiter that is
// a word or "/" ("go", "/") counts only alone on its line, in any letter case. The text after the last delimiter is
// a statement too. Pieces holding nothing but blanks and comments are left out. A word opens or closes a block by
// where it stands (BEGIN after AS or FOR EACH ROW, or starting a statement of a body; never as a name). Where the
// dialect has it, a line "DELIMITER xx" between statements sets the delimiter for the rest of the script, the lines
// after a COPY ... FROM STDIN, up to a line "\.", are its data, no statements, and a SET of the session's string
// rules changes how the statements after it read.
class ScriptSplitter
{
public:
    ScriptSplitter() = delete;

    // The dialect tells the quoting and comment forms of the script's engine.
    static QList<ScriptPiece> split(const QString &script, const QString &delimiter,
                                    const SqlDialect &dialect = SqlDialect::generic());
    // The statements of split() as places in the script.
    static QList<ScriptRange> ranges(QStringView script, const QString &delimiter,
                                     const SqlDialect &dialect = SqlDialect::generic());
    // The same places handed to sink one at a time as they are cut; the split ends where sink returns false.
    using RangeSink = std::function<bool(const ScriptRange &range)>;
    static void ranges(QStringView script, const QString &delimiter, const SqlDialect &dialect, const RangeSink &sink);
    // The statement texts of split().
    static void FillArray(QStringList &pieces, const QString &text, const QString &delimiter);
    // True for delimiters that must stand alone on their line.
    static bool isLineDelimiter(const QString &delimiter);
};
