#pragma once

// A text file read in pieces, each decoded as TextFiles::decode reads a whole file (a byte-order mark honoured,
// else UTF-8, else Windows-1252), so that a long file is never held whole.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>

class TextFileReader
{
public:
    static constexpr qsizetype DefaultPieceBytes = qsizetype(1) << 20;

    // Throws FileError when the file cannot be opened or read. A file that is not all UTF-8 is read once more
    // first, since one wrong byte anywhere makes all of it Windows-1252.
    explicit TextFileReader(const QString &file, qsizetype pieceBytes = DefaultPieceBytes);

    // Appends the text of the next piece, of at least minBytes bytes (the piece size when that is larger), to
    // text. False, with nothing appended, once the whole file has been read.
    bool readMore(QString &text, qsizetype minBytes = 0);

private:
    enum class Encoding { Utf8, Windows1252, Utf16 };

    // The next bytes; UTF-8 pieces end where a character ends.
    QByteArray nextBytes(qsizetype size);
    bool isUtf8Throughout();

    QString m_name;
    QFile m_file;
    qsizetype m_pieceBytes;
    Encoding m_encoding = Encoding::Utf8;
    QStringDecoder m_utf8;
    // The start of a character cut off at the end of the last piece.
    QByteArray m_pending;
    bool m_done = false;
};
