#pragma once

// Registry export files in the registry editor's "Windows Registry Editor Version 5.00" form: a [key] line per key
// and a "name"=value line per value (strings quoted, expandable strings as hex(2), DWORDs as dword, binary data as
// hex). Only HKEY_CURRENT_USER is written and read back.

#include <QString>

class RegFile
{
public:
    static inline const QString Header = QStringLiteral("Windows Registry Editor Version 5.00");
    static inline const QString RootName = QStringLiteral("HKEY_CURRENT_USER");

    // Writes the key path (from HKEY_CURRENT_USER) with everything below it; FileError when the file cannot be
    // written.
    static void exportKey(const QString &key, const QString &file);
    // Creates the keys and writes the values of the file; [-key] lines delete a key, "name"=- a value. FileError
    // when the file cannot be read or is not an export file; keys of other roots are skipped.
    static void importFile(const QString &file);
};
