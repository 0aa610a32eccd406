#pragma once

#include "workbench/sql/SqlDialect.h"

#include <QString>
#include <QStringView>

#include <vector>

// One statement of a script as the runner sends it: the piece the splitter cut, less the blanks around it and
// its final ";", read once for what the runner needs to know before sending it.
class ScriptStatement
{
public:
    // A :name parameter marker.
    struct Marker
    {
        qsizetype pos; // of the ":" in text
        qsizetype length;
    };

    // dropSemicolon: a last ";" outside quotes and comments goes. findMarkers: :name markers are collected
    // (outside quotes, comments, dollar quotes and "::" casts).
    ScriptStatement(QStringView piece, const SqlDialect &dialect, bool dropSemicolon, bool findMarkers);
    // A statement whose reader found nothing in it to cut or mark (a plain ScriptRange): text is sent as it is.
    static ScriptStatement plain(QStringView text);

    const QString &text() const { return m_text; }
    // Nothing but blanks and comments.
    bool isEmpty() const { return m_empty; }
    // A "?" outside quotes and comments.
    bool hasQuestionMark() const { return m_questionMarks > 0; }
    const std::vector<Marker> &markers() const { return m_markers; }
    // The name of a marker, without its ":".
    QStringView nameOf(const Marker &marker) const
    {
        return QStringView(m_text).sliced(marker.pos + 1, marker.length - 1);
    }
    // The text with every :name marker replaced by "?".
    QString withPositionalMarkers() const;
    // The text with :name markers replaced by "?" and comments holding ";" or "?" replaced by a blank, as asked:
    // for drivers that read those characters in comments as statement ends or markers.
    QString edited(bool positionalMarkers, bool commentsWithSemicolon, bool commentsWithQuestionMark) const;
    // The text for a driver that knows only '...' and "..." quotes and takes ";" and "?" anywhere else for a
    // statement end and a marker (the SQLite driver): edited() as asked, unless that driver would still misread it;
    // then every comment holding a quote, ";" or "?" becomes a blank and every [name] or `name` holding one is
    // written "name", which the engine reads alike.
    QString forQuoteOnlyDriver(bool positionalMarkers, bool semicolonsAllowed) const;

private:
    ScriptStatement() = default;
    // Takes a piece that needs no lexer and returns true; false for any other.
    bool plainText(QStringView piece);

    struct Comment
    {
        qsizetype pos;
        qsizetype length;
        bool semicolon;
        bool questionMark;
        bool quote;
    };
    // A [name] or `name` holding a quote, ";" or "?".
    struct Name
    {
        qsizetype pos;
        qsizetype length;
    };
    // Nothing in the text to replace, whatever the driver: most statements of a long script.
    bool asWritten() const { return m_markers.empty() && m_comments.empty() && m_names.empty(); }
    QString applyEdits(bool positionalMarkers, bool commentsWithSemicolon, bool commentsWithQuestionMark,
                       bool quoteOnlyDriver) const;

    QString m_text;
    bool m_empty = true;
    std::vector<Marker> m_markers;
    std::vector<Comment> m_comments;
    std::vector<Name> m_names;
    // The "?" outside quotes and comments.
    qsizetype m_questionMarks = 0;
};
