#pragma once

#include "platform/files/AtomicFileWriter.h"
#include "transfer/export/ExportSink.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

// An export file written in UTF-8 as the lines come, through a temporary file that replaces the target only
// when every write went through, so memory stays small whatever the row count and a failed export leaves the
// old file whole.
class ExportFile : public ExportSink
{
public:
    // Throws FileError when the file cannot be created.
    explicit ExportFile(const QString &fileName);

    void write(QStringView text) override;
    void writeUtf8(QByteArrayView text) override;
    void endLine() override;
    // Writes what is left and puts the file in place. Throws FileError naming the file.
    void commit();

private:
    void flush();

    AtomicFileWriter m_file;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QByteArray m_pending;
};
