/*
 * Saves the first field of every record to a file of its own, the names derived from one target
 * path. write and writeFiles both run walk, which saves field 0 through
 * DatasetHelpers::SaveBlobToFile and tallies files, bytes and the last result code in an Outcome;
 * summary turns that Outcome into a translated message. write lets an exception pass, writeFiles
 * keeps its message, and WriteBlobFiles also shows the summary.
 */
#include "transfer/export/BlobFilesWriter.h"

#include "foundation/text/Translation.h"
#include "platform/ado/TCustomADODataSet.h"
#include "shell/services/IDialogs.h"
#include "workbench/results/DatasetHelpers.h"

namespace {

QString fileNameOf(const QString &path)
{
    // Without a "/" lastIndexOf gives -1, so the whole path is the name.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

ExportFormatInfo BlobFilesWriter::info() const
{
    return {"Export BLOB Field", "export.dat", ".dat", "Data files|*.dat|All files|*.*"};
}

QString BlobFilesWriter::write(TCustomADODataSet *dataSet, const ExportSettings &, ExportSink &sink) const
{
    Outcome outcome;
    walk(dataSet, targetFile(sink), outcome);
    return summary(outcome);
}

QString BlobFilesWriter::ExportBaseName(const QString &fileName)
{
    const QString name = fileNameOf(fileName);
    const qsizetype dot = name.indexOf(u'.');
    // "export.tar.gz" gives "export.", "README" an empty text.
    return dot < 0 ? QString() : name.left(dot + 1);
}

QString BlobFilesWriter::blobFileName(const QString &target, int counter)
{
    const QString folder = target.left(target.lastIndexOf(u'/') + 1);
    const QString name = fileNameOf(target);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    // The base ends at the first dot, the extension starts at the last: "/out/export.tar.gz" with
    // counter 3 gives "/out/export.3.gz", and "/out/data" gives "/out/3".
    return folder + ExportBaseName(target) + QString::number(counter) + extension;
}

void BlobFilesWriter::walk(TCustomADODataSet *NewDS, const QString &target, Outcome &outcome)
{
    if (!isOpen(NewDS))
        return;
    forEachRecord(*NewDS, [&] {
        const TField *field = NewDS->fields(0);
        int result = DatasetHelpers::BlobSaved;
        if (DatasetHelpers::SaveBlobToFile(blobFileName(target, outcome.files), field, result))
            outcome.totalSize += field->dataSize();
        outcome.resultCode = result;
        // The counter advances for every record, saved or not, so file numbers follow record
        // positions from 0.
        ++outcome.files;
    });
}

BlobFilesWriter::Outcome BlobFilesWriter::writeFiles(TCustomADODataSet *NewDS, const QString &target)
{
    Outcome outcome;
    try {
        walk(NewDS, target, outcome);
    } catch (const std::exception &e) {
        outcome.error = QString::fromUtf8(e.what());
    }
    return outcome;
}

QString BlobFilesWriter::summary(const Outcome &outcome)
{
    if (!outcome.error.isEmpty())
        return Translation::TranslateText(QStringLiteral("Exception ")) + outcome.error;
    return Translation::TranslateText(QStringLiteral("Success. Error code : ")) +
           DatasetHelpers::BlobErrorText(outcome.resultCode) +
           Translation::TranslateText(QStringLiteral(" Blob size : ")) + QString::number(outcome.totalSize);
}

BlobFilesWriter::Outcome BlobFilesWriter::WriteBlobFiles(TCustomADODataSet *NewDS, const QString &target)
{
    const Outcome outcome = writeFiles(NewDS, target);
    dialogs().message(QString(), summary(outcome));
    return outcome;
}
