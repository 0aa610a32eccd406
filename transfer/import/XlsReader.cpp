/*
 * Loads a legacy Excel workbook through libfreexl while keeping the library's faults out of the
 * program. runChild forks; the child calls sendWorkbook, which writes tagged records through
 * PipeWriter. Meanwhile the parent gathers the bytes and kills the child if it stays silent too
 * long. read then replays the records into an XlsxWorkbook through RecordReader, typing dates and
 * times in textCell and turning library codes into messages with reasonOf. Only a Finished record
 * makes read return, and there it adds the cells from XlsCachedValues to cells that are still
 * empty.
 */
#include "transfer/import/XlsReader.h"

#include "transfer/excel/XlsxError.h"
#include "transfer/import/XlsCachedValues.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <freexl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The library reads damaged files past their ends, so a forked child reads the workbook and sends its cells to
// the program through a pipe: a crash ends the child, never the program.
namespace {

// Records of the pipe: a tag byte, then fixed-size fields in the host's byte order and lengths before texts.
enum Record : char {
    SheetRecord = 'S',
    NumberRecord = 'N',
    TextRecord = 'T',
    // Followed by the library's open code as a 32-bit integer.
    OpenFailed = 'O',
    // Followed by the code of the library call that failed, written just before the handle is
    // closed.
    ReadFailed = 'F',
    // Sent only after every sheet has been read and the library closed; without it the parent
    // treats the whole output as a failure.
    Finished = 'Z',
};

// Seconds without a byte from the child after which it counts as stuck in the library.
constexpr int stuckSeconds = 120;

// Runs in the child only: plain buffered writes to the pipe, no Qt, no exceptions.
class PipeWriter
{
public:
    explicit PipeWriter(int fd)
        : m_fd(fd)
    {}

    // Copies the raw bytes of value into the buffer and never flushes, so a run of fixed-size
    // fields stays together until the next text or the final flush.
    template <typename T> void put(const T &value)
    {
        m_buffer.append(reinterpret_cast<const char *>(&value), sizeof value);
    }
    void putText(const char *text)
    {
        // A null text goes out as length zero, which the parent reads as an empty string.
        const quint32 length = text ? quint32(std::strlen(text)) : 0;
        put(length);
        if (length > 0)
            m_buffer.append(text, length);
        // Flushing only here keeps the buffer near 64 KiB between texts.
        if (m_buffer.size() > 65536)
            flush();
    }
    void flush()
    {
        const char *data = m_buffer.data();
        size_t left = m_buffer.size();
        while (left > 0) {
            const ssize_t written = ::write(m_fd, data, left);
            // A write interrupted by a signal is retried, and a partial write carries on from
            // where it stopped.
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                ::_exit(1); // the program stopped listening
            data += written;
            left -= size_t(written);
        }
        m_buffer.clear();
    }

private:
    int m_fd;
    std::string m_buffer;
};

// The child-side walk sends, for every sheet, a SheetRecord with its name and then one record per
// number or text cell, row by row. The first failing library call ends the stream with ReadFailed
// and no Finished.
void sendWorkbook(const char *fileName, PipeWriter &out)
{
    const void *handle = nullptr;
    const int opened = freexl_open(fileName, &handle);
    if (opened != FREEXL_OK) {
        out.put(char(OpenFailed));
        out.put(qint32(opened));
        return;
    }
    auto failed = [&](int rc) {
        out.put(char(ReadFailed));
        out.put(qint32(rc));
        freexl_close(handle);
    };
    unsigned int sheetCount = 0;
    if (const int rc = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount); rc != FREEXL_OK)
        return failed(rc);
    for (unsigned short index = 0; index < sheetCount; ++index) {
        const char *name = nullptr;
        if (const int rc = freexl_get_worksheet_name(handle, index, &name); rc != FREEXL_OK)
            return failed(rc);
        out.put(char(SheetRecord));
        out.putText(name);
        if (const int rc = freexl_select_active_worksheet(handle, index); rc != FREEXL_OK)
            return failed(rc);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (const int rc = freexl_worksheet_dimensions(handle, &rows, &columns); rc != FREEXL_OK)
            return failed(rc);
        // Dimensions are clipped to what the in-memory sheet can hold, so larger sheets lose their
        // far rows and columns.
        rows = std::min<unsigned int>(rows, XlsxSheet::MaxRows);
        columns = std::min<unsigned short>(columns, XlsxSheet::MaxColumns);
        for (unsigned int row = 0; row < rows; ++row) {
            for (unsigned short column = 0; column < columns; ++column) {
                FreeXL_CellValue value;
                // A cell the library cannot read is skipped, not reported.
                if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK)
                    continue;
                switch (value.type) {
                case FREEXL_CELL_INT:
                case FREEXL_CELL_DOUBLE:
                    // Every 32-bit integer is exact as a double.
                    out.put(char(NumberRecord));
                    out.put(quint32(row));
                    out.put(quint16(column));
                    // Whole numbers also travel as doubles, so the parent needs only one number
                    // record.
                    out.put(value.type == FREEXL_CELL_INT ? double(value.value.int_value) : value.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    out.put(char(TextRecord));
                    out.put(quint32(row));
                    out.put(quint16(column));
                    // The library's cell type goes along so that the parent can tell dates and
                    // times from plain text.
                    out.put(quint8(value.type));
                    out.putText(value.value.text_value);
                    break;
                // Cells of any other type send nothing.
                default:
                    break;
                }
            }
        }
    }
    freexl_close(handle);
    out.put(char(Finished));
}

// What the library's error code says of the file, in words a user can act on.
QString reasonOf(int rc)
{
    // Codes not listed fall back to the bare number.
    switch (rc) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("the file cannot be opened");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("there is not enough memory");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
        return QStringLiteral("it has no compound document header");
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
        return QStringLiteral("the file ends early");
    case FREEXL_CFBF_EMPTY_FAT_CHAIN:
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
    case FREEXL_INVALID_MINI_STREAM:
    case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY:
        return QStringLiteral("its sector table is damaged");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("it holds no Excel workbook stream");
    case FREEXL_BIFF_INVALID_BOF:
        return QStringLiteral("it is an Excel version before 97 or damaged");
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_BIFF_ILLEGAL_SST_INDEX:
        return QStringLiteral("its table of texts is damaged");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("it holds text in a code page that cannot be read");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("it is damaged");
    default:
        return QStringLiteral("error %1").arg(rc);
    }
}

// The library delivers dates, times and date-times as text; this turns them into typed cells and
// falls back to the text itself when it does not parse.
XlsxCell textCell(int type, const QString &given)
{
    // The library names serial 60 by the day the 1900 date system counts but that never was; LibreOffice and
    // openpyxl read it as the 28th.
    QString text = given;
    // Only the first ten characters are replaced, so "1900-02-29 10:00:00" becomes "1900-02-28
    // 10:00:00"; plain text cells are never touched.
    if (type != FREEXL_CELL_TEXT && type != FREEXL_CELL_SST_TEXT && text.startsWith(QLatin1String("1900-02-29")))
        text.replace(0, 10, QStringLiteral("1900-02-28"));
    switch (type) {
    case FREEXL_CELL_DATE:
        if (const QDate date = QDate::fromString(text, Qt::ISODate); date.isValid())
            return XlsxCell::fromDate(date);
        break;
    case FREEXL_CELL_DATETIME:
        // Date-times must match this exact form, and anything else ends up as a text cell.
        if (const QDateTime dateTime = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            dateTime.isValid())
            return XlsxCell::fromDateTime(dateTime);
        break;
    case FREEXL_CELL_TIME:
        if (const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss")); time.isValid())
            return XlsxCell::fromTime(time);
        break;
    default:
        break;
    }
    return XlsxCell::fromText(text);
}

// Reads the child's records; any record cut short means the child did not finish.
class RecordReader
{
public:
    explicit RecordReader(const QByteArray &bytes)
        : m_bytes(bytes)
    {}

    bool atEnd() const { return m_at >= m_bytes.size(); }
    // On too few bytes it returns false and leaves both value and the position unchanged.
    template <typename T> bool get(T &value)
    {
        if (m_at + qsizetype(sizeof value) > m_bytes.size())
            return false;
        std::memcpy(&value, m_bytes.constData() + m_at, sizeof value);
        m_at += sizeof value;
        return true;
    }
    bool getText(QString &text)
    {
        quint32 length = 0;
        // The length prefix and the text must both fit in the buffer; the bytes are decoded as
        // UTF-8.
        if (!get(length) || m_at + qsizetype(length) > m_bytes.size())
            return false;
        text = QString::fromUtf8(m_bytes.constData() + m_at, length);
        m_at += length;
        return true;
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

struct ChildOutput
{
    // Everything the child wrote, up to its end or its killing.
    QByteArray bytes;
    // Set when the poll timed out and the child was killed.
    bool stuck = false;
};

ChildOutput runChild(const QByteArray &nativeName)
{
    int fds[2];
    // O_CLOEXEC keeps the pipe from leaking into programs started later with exec.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw XlsxError(
            QStringLiteral("Cannot start reading the workbook: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        throw XlsxError(
            QStringLiteral("Cannot start reading the workbook: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
    }
    // The child ends in _exit and never returns into the caller, so no destructors or exit
    // handlers run on the copied state.
    if (child == 0) {
        ::close(fds[0]);
        PipeWriter out(fds[1]);
        sendWorkbook(nativeName.constData(), out);
        out.flush();
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildOutput output;
    char chunk[65536];
    // With the parent's copy of the write end closed, read reports end of file once the child
    // exits or dies, and that ends the loop.
    for (;;) {
        pollfd ready{fds[0], POLLIN, 0};
        // The timeout restarts with every chunk, so it limits silence rather than total time; a
        // child that keeps sending can run far longer than stuckSeconds.
        const int polled = ::poll(&ready, 1, stuckSeconds * 1000);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0) {
            output.stuck = true;
            ::kill(child, SIGKILL);
            break;
        }
        const ssize_t got = ::read(fds[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        // End of file and read errors both end the collection.
        if (got <= 0)
            break;
        output.bytes.append(chunk, got);
    }
    ::close(fds[0]);
    int status = 0;
    // Reaps the child so it does not linger as a zombie; its exit status is not used.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return output;
}

} // namespace

XlsxWorkbook XlsReader::read(const QString &fileName)
{
    // Checked before forking, so a missing file gets its own message.
    if (!QFile::exists(fileName))
        throw XlsxError(QStringLiteral("%1 does not exist").arg(fileName));
    // encodeName gives the file name in the local 8-bit encoding used for file names, which is
    // what the library call in the child receives.
    const ChildOutput output = runChild(QFile::encodeName(fileName));
    const QString notAWorkbook = QStringLiteral("%1 is not an Excel 97-2003 workbook").arg(fileName);
    // Whatever a killed child sent before it was stopped is discarded.
    if (output.stuck)
        throw XlsxError(notAWorkbook + QStringLiteral(" (the reader stopped answering)"));

    XlsxWorkbook workbook;
    XlsxSheet *sheet = nullptr;
    RecordReader in(output.bytes);
    // Records are read in the order the child wrote them. A cut-short or unknown record ends the
    // loop and falls through to the final throw.
    while (!in.atEnd()) {
        char record = 0;
        in.get(record);
        quint32 row = 0;
        quint16 column = 0;
        qint32 rc = 0;
        bool whole = true;
        switch (record) {
        case Finished: {
            // Boolean and error cells and the values of formulas, which the library leaves empty.
            QFile whole(fileName);
            // If the file cannot be opened a second time, the workbook is returned without these
            // cells.
            if (whole.open(QIODevice::ReadOnly)) {
                for (const XlsCachedValues::Cell &cell : XlsCachedValues::read(whole.readAll())) {
                    // Cached cells are 0-based and the workbook is 1-based; a cell whose sheet
                    // does not resolve to a target is skipped.
                    XlsxSheet *target = workbook.sheet(cell.sheet + 1);
                    // Only empty cells are filled, so a value the library read always wins over a
                    // cached one.
                    if (target && cell.row < XlsxSheet::MaxRows && cell.column < XlsxSheet::MaxColumns &&
                        target->cell(cell.row + 1, cell.column + 1).isEmpty())
                        target->setCell(cell.row + 1, cell.column + 1, cell.value);
                }
            }
            return workbook;
        }
        case OpenFailed:
            // The error is thrown only when its code arrived whole; a cut-short failure record
            // ends as a plain "not a workbook".
            whole = in.get(rc);
            if (whole)
                throw XlsxError(notAWorkbook + QStringLiteral(" (%1)").arg(reasonOf(rc)));
            break;
        case ReadFailed:
            whole = in.get(rc);
            if (whole)
                throw XlsxError(QStringLiteral("%1 cannot be read (%2)").arg(fileName, reasonOf(rc)));
            break;
        case SheetRecord: {
            QString name;
            whole = in.getText(name);
            // A name the in-memory workbook refuses (taken, too long) gets a made-up one rather than losing the
            // sheet.
            try {
                // The sheet is added even when its name arrived cut short, and the loop then
                // stops.
                sheet = &workbook.addSheet(name);
            } catch (const XlsxError &) {
                sheet = &workbook.addSheet();
            }
            break;
        }
        case NumberRecord: {
            double value = 0;
            // A number that arrives before any sheet record counts as cut short and stops the
            // reading.
            whole = in.get(row) && in.get(column) && in.get(value) && sheet;
            if (whole)
                sheet->setCell(int(row) + 1, int(column) + 1, XlsxCell::fromNumber(value));
            break;
        }
        case TextRecord: {
            quint8 type = 0;
            QString text;
            whole = in.get(row) && in.get(column) && in.get(type) && in.getText(text) && sheet;
            if (whole)
                sheet->setCell(int(row) + 1, int(column) + 1, textCell(type, text));
            break;
        }
        default:
            whole = false;
            break;
        }
        if (!whole)
            break;
    }
    // The child ended before it said it had finished: the library failed on the file.
    throw XlsxError(notAWorkbook);
}
