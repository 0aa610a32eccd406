#pragma once

// Folder listings, deletion by mask, unique names and file sizes. Masks are shell wildcards
// matched without regard to case; "*.*" matches every name, with or without a dot.

#include <QString>
#include <QStringList>

#include <cstdint>

class FileHelpers
{
public:
    // Appends the names of the files matching mask. Folders are left out, except a folder that is
    // hidden or read-only, which the listing has always returned alongside the files.
    static void ListFilesInFolder(const QString &folder, QStringList &list, const QString &mask);
    static void ListFolderEntries(const QString &folder, QStringList &list, const QString &mask);
    static void DeleteFilesByMask(const QString &folder, const QString &mask);
    // Deletes folder/name (name may be a mask) for good; folders, with their content, only when asked.
    // False when something matching could not be deleted.
    static bool ShellDeleteFiles(const QString &folder, const QString &name, bool alsoFolders);

    static QString UniqueFileName(const QString &folder, const QString &extension);
    static QString StripExtension(const QString &text);

    // Size in bytes, capped below the failure value; all bits set when the file cannot be opened.
    static std::uint32_t GetFileLength(const QString &file);
    // Size in bytes, capped at the largest 32-bit value; 0 when the file cannot be opened.
    static std::uint32_t GetFileSizeOrZero(const QString &file);

    // Opens the file in the desktop's text editor, whatever its extension. False when none could start.
    static bool OpenAsTextFile(const QString &file);
    // Prints text as one line on the default printer, one print job per call; throws when there is no printer.
    static void PrintTextLine(const QString &text);

    static constexpr std::uint32_t NoLength = 0xFFFFFFFFu;
};
