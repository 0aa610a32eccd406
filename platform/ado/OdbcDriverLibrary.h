#pragma once

#include <QString>

// Which ODBC drivers this build of the program can load. A 32-bit and a 64-bit build read the same unixODBC lists,
// but each loads only drivers of its own word size, so each lists only those, as a Windows build sees only its own
// registry view.
class OdbcDriverLibrary
{
public:
    enum class WordSize { Unknown, Bits32, Bits64 };

    // The word size of an ELF file (a driver library); Unknown when it is missing or not ELF.
    static WordSize wordSizeOf(const QString &path);
    // The library a driver entry of odbcinst.ini names, as written there.
    static QString libraryOf(const QString &driverName);
    // The file the driver manager loads for a library entry: an absolute path as it stands; a bare name from this
    // build's own library folders first, else from another architecture's driver folder (a driver installed only
    // for the other build). Empty when no such file is found.
    static QString resolve(const QString &library);
    // False only when the driver's library is an ELF file of the other word size. A library that cannot be found
    // or read is kept: the driver manager may still find it, and its own error then says why.
    static bool loadableByThisBuild(const QString &driverName);
    static bool loadableByThisBuild(WordSize library);
};
