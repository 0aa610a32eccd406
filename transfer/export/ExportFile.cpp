#include "transfer/export/ExportFile.h"

#include "foundation/text/TextFiles.h"

namespace {

// Characters gathered before they are encoded and written: large enough that a write call is rare.
constexpr qsizetype ChunkChars = 256 * 1024;

} // namespace

ExportFile::ExportFile(const QString &fileName)
    : m_file(fileName)
{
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
    m_file.write(bytes);
}

void ExportFile::commit()
{
    flush();
    m_file.commit();
}
