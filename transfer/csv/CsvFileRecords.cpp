#include "transfer/csv/CsvFileRecords.h"

#include "transfer/csv/CsvQuoting.h"

CsvFileRecords::CsvFileRecords(const QString &file, const QString &separator, qsizetype pieceBytes)
    : m_reader(file, pieceBytes)
    , m_separator(separator)
{
    m_more = m_reader.readMore(m_text);
}

bool CsvFileRecords::next(std::vector<QStringView> &values)
{
    while (true) {
        const qsizetype end =
            m_pos < m_text.size() ? CsvQuoting::nextRecordViews(m_text, m_pos, m_separator, values, m_unquoted) : m_pos;
        if (end < m_text.size() || !m_more) {
            if (m_pos >= m_text.size())
                return false;
            m_pos = end;
            return true;
        }
        // The record may go on in the next piece: it is read again with that piece after it. A record longer than
        // a piece doubles the next one, so it is read again only a few times.
        m_text.remove(0, m_pos);
        m_pos = 0;
        m_more = m_reader.readMore(m_text, m_text.size());
    }
}
