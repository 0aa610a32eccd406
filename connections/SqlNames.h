#pragma once

#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/SqlIdentifier.h"

#include <QString>

class TADOConnection;

// How names and texts typed by the user go into generated SQL for one server: the one routine of the table
// designer, the object dialogs and the constraint wizard. Names are quoted part by part with the driver's
// identifier quote where the server would otherwise read them differently (letter case it folds, blanks,
// reserved words, quotes inside); texts become literals with inner quotes doubled.
struct SqlNames
{
    // The driver's identifier quote; blank when it has none.
    QString quote = QStringLiteral("\"");
    SqlIdentifier::Folding folding = SqlIdentifier::Folding::None;
    bool backslashEscapes = false;
    OdbcDriverFamily::Kind kind = OdbcDriverFamily::Kind::Generic;

    // The rules of an open connection; ANSI double quotes, letter case kept, without one.
    static SqlNames of(const TADOConnection *connection);
    // The rules of the connection a new object's statement will likely run on: the current editor's,
    // else the connection pane's.
    static SqlNames current();
    // The row of the server's driver family, for what its dialect writes its own way.
    const OdbcDriverFamily &family() const { return OdbcDriverFamily::of(kind); }

    // A qualified name as typed ("owner.name"): each part quoted where it needs it.
    QString name(const QString &typed) const;
    // One raw name (a column as the catalogue gives it): dots and quotes in it are part of the name.
    QString part(const QString &raw) const;
    // A comma-separated list of typed names, each quoted where it needs it.
    QString nameList(const QString &typed) const;
    QString literal(const QString &text) const;
    // A MySQL-family account as the server reads one: the user and host literals ('u'@'h') of an account
    // listed as information_schema lists it ('u'@'h', each part in one kind of quote, inner quotes not
    // doubled), else the user's literal alone (the server adds the host '%').
    QString account(const QString &listed) const;
};
