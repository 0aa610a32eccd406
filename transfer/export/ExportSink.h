#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// Where a writer's output goes while it walks a dataset: a file written as the lines come, or a list kept in
// memory. Formats that make files of their own (a workbook, one file per BLOB value) take the file's name instead.
class ExportSink
{
public:
    virtual ~ExportSink() = default;

    // Adds text to the current line.
    virtual void write(QStringView text) = 0;
    // The same for text already in UTF-8, which a file takes as it is.
    virtual void writeUtf8(QByteArrayView text) { write(QString::fromUtf8(text)); }
    // Ends the current line; a file gets CR LF.
    virtual void endLine() = 0;
    // The writer's last call once its output is whole: a file is put in place only then, so a failure before it
    // leaves the old file.
    virtual void finish() {}
    // The chosen file, for the formats that write files of their own; empty for a list in memory.
    virtual QString fileName() const { return QString(); }
};

// The lines in memory, for callers that want the text itself (the mobile gateway, tests).
class ExportLineList : public ExportSink
{
public:
    void write(QStringView text) override { m_line += text; }
    void endLine() override
    {
        m_lines.append(m_line);
        m_line.clear();
    }

    const QStringList &lines() const { return m_lines; }
    // The text written since the last line end.
    const QString &currentLine() const { return m_line; }

private:
    QStringList m_lines;
    QString m_line;
};
