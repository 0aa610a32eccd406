#pragma once

#include <QString>
#include <QStringList>

// The net service names of an Oracle client's tnsnames.ora.
class TORATNSPARSER
{
public:
    // Finds the default file: "tnsnames.ora" in $TNS_ADMIN, else in $ORACLE_HOME/network/admin (each entry found
    // without regard to case). None found leaves TNSFILE empty.
    TORATNSPARSER();
    // Uses Filename when that file exists, else no file.
    explicit TORATNSPARSER(const QString &Filename);

    QString GetTNSFile() const { return TNSFILE; }

    // Replaces L by the names of the file, in file order; nothing when there is no file.
    void parse(QStringList &L) const;
    // Appends every name.
    void parseadd(QStringList &L) const;
    // Appends every name that L does not hold yet (letter case ignored).
    void parsemix(QStringList &L) const;

    // The aliases defined by a tnsnames.ora text: the names before "=" outside any parenthesis, a comma-separated
    // list counting as several; "#" starts a comment that runs to the end of its line.
    static QStringList namesOf(const QString &text);

    QString TNSFILE;
};
