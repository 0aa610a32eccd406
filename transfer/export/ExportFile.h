#pragma once

#include "platform/files/AtomicFileWriter.h"
#include "transfer/export/ExportSink.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <optional>

// An export file written in UTF-8 as the lines come, through a temporary file that replaces the target only
// when every write went through, so memory stays small whatever the row count and a failed export leaves the
// old file whole. The temporary file is made with the first bytes, so a format that writes files of its own and
// only takes the name leaves nothing behind.
class ExportFile : public ExportSink
{
public:
    explicit ExportFile(const QString &fileName);

    // These throw FileError naming the file when it cannot be written.
    void write(QStringView text) override;
    void writeUtf8(QByteArrayView text) override;
    void endLine() override;
    // Writes what is left and puts the file in place.
    void finish() override { commit(); }
    void commit();

    QString fileName() const override { return m_fileName; }

private:
    void flush();

    QString m_fileName;
    std::optional<AtomicFileWriter> m_file;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QByteArray m_pending;
};
