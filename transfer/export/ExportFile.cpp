#include "transfer/export/ExportFile.h"

#include "foundation/text/TextFiles.h"

namespace {

// Bytes gathered before they are written: large enough that a write call is rare.
constexpr qsizetype ChunkBytes = 512 * 1024;

} // namespace

ExportFile::ExportFile(const QString &fileName)
    : m_fileName(fileName)
{
    m_pending.reserve(ChunkBytes + 16 * 1024);
}

void ExportFile::write(QStringView text)
{
    // Encoded in place, each piece on its own as a whole text would be.
    const qsizetype at = m_pending.size();
    m_pending.resize(at + m_encoder.requiredSpace(text.size()));
    char *end = m_encoder.appendToBuffer(m_pending.data() + at, text);
    m_pending.resize(end - m_pending.constData());
    if (m_pending.size() >= ChunkBytes)
        flush();
}

void ExportFile::writeUtf8(QByteArrayView text)
{
    m_pending.append(text);
    if (m_pending.size() >= ChunkBytes)
        flush();
}

void ExportFile::endLine()
{
    m_pending.append(TextFiles::LineEnd);
    if (m_pending.size() >= ChunkBytes)
        flush();
}

void ExportFile::flush()
{
    if (m_pending.isEmpty())
        return;
    if (!m_file)
        m_file.emplace(m_fileName);
    m_file->write(m_pending);
    m_pending.resize(0);
}

void ExportFile::commit()
{
    flush();
    // An output of no bytes is an empty file.
    if (!m_file)
        m_file.emplace(m_fileName);
    m_file->commit();
}
