/*
 * Decides whether this build can load an ODBC driver. It finds the library that the driver's
 * odbcinst.ini entry names, resolves that to a file, and reads the class byte of the file's ELF
 * header. Each step yields empty or Unknown when it finds nothing, and those count as loadable, so
 * only a found ELF file of the other word size is refused.
 */
#include "platform/ado/OdbcDriverLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <odbcinst.h>

OdbcDriverLibrary::WordSize OdbcDriverLibrary::wordSizeOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return WordSize::Unknown;
    // Five bytes cover the four-byte ELF magic and the class byte after it. A shorter file or a
    // non-ELF file, such as a script, gives Unknown.
    const QByteArray head = file.read(5);
    if (head.size() < 5 || !head.startsWith("\x7f"
                                            "ELF"))
        return WordSize::Unknown;
    // In the ELF header, class 1 marks a 32-bit file and class 2 a 64-bit one.
    switch (head.at(4)) {
    case 1:
        return WordSize::Bits32;
    case 2:
        return WordSize::Bits64;
    default:
        return WordSize::Unknown;
    }
}

QString OdbcDriverLibrary::libraryOf(const QString &driverName)
{
    char value[1024] = {};
    // Reads the "Driver" key of the section named after the driver. The empty default makes an
    // absent key give a length of 0.
    const int length = SQLGetPrivateProfileString(driverName.toUtf8().constData(), "Driver", "", value,
                                                  int(sizeof value), "odbcinst.ini");
    // qstrnlen stops at the buffer's end in case the text fills it without a terminator.
    return length > 0 ? QString::fromUtf8(value, qstrnlen(value, sizeof value)).trimmed() : QString();
}

QString OdbcDriverLibrary::resolve(const QString &library)
{
    if (library.isEmpty())
        return {};
    if (QDir::isAbsolutePath(library))
        return QFileInfo::exists(library) ? library : QString();
    const QString own = QStringLiteral(TEVRANDI_LIBRARY_ARCH);
    QStringList candidates;
    if (!own.isEmpty())
        candidates << QStringLiteral("/usr/lib/%1/odbc/").arg(own) << QStringLiteral("/usr/lib/%1/").arg(own);
    candidates << QStringLiteral("/usr/lib/odbc/") << QStringLiteral("/usr/lib/");
    for (const QString &folder : std::as_const(candidates)) {
        if (QFileInfo::exists(folder + library))
            return folder + library;
    }
    const QDir lib(QStringLiteral("/usr/lib"));
    // Last resort: each subfolder of /usr/lib, in name order, whose odbc folder holds the file.
    // The caller then checks that file's word size.
    for (const QString &arch : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = QStringLiteral("/usr/lib/%1/odbc/%2").arg(arch, library);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

bool OdbcDriverLibrary::loadableByThisBuild(WordSize library)
{
    // The pointer width tells this build's own word size.
    const WordSize own = sizeof(void *) == 8 ? WordSize::Bits64 : WordSize::Bits32;
    return library == WordSize::Unknown || library == own;
}

bool OdbcDriverLibrary::loadableByThisBuild(const QString &driverName)
{
    const QString library = resolve(libraryOf(driverName));
    return library.isEmpty() || loadableByThisBuild(wordSizeOf(library));
}
