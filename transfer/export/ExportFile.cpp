#include "transfer/export/ExportFile.h"

#include "foundation/text/FileError.h"
#include "foundation/text/TextFiles.h"

namespace {

// Characters gathered before they are encoded and written: large enough that a write call is rare.
constexpr qsizetype ChunkChars = 256 * 1024;

} // namespace

ExportFile::ExportFile(const QString &fileName)
    : m_fileName(fileName)
    , m_file(fileName)
{
    // Unbuffered: every write reaches the file at once, so a failed one is seen here, not lost in a buffer.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileError(fileName, m_file.errorString());
    m_pending.reserve(ChunkChars + 4096);
}

void ExportFile::write(QStringView text)
{
    m_pending += text;
    if (m_pending.size() >= ChunkChars)
        flush();
}

void ExportFile::endLine()
{
    m_pending += QLatin1String(TextFiles::LineEnd);
    if (m_pending.size() >= ChunkChars)
        flush();
}

void ExportFile::flush()
{
    if (m_pending.isEmpty())
        return;
    const QByteArray bytes = m_pending.toUtf8();
    m_pending.resize(0);
    if (m_file.write(bytes) != bytes.size())
        throw FileError(m_fileName, m_file.errorString());
}

void ExportFile::commit()
{
    flush();
    if (!m_file.commit())
        throw FileError(m_fileName, m_file.errorString());
}
