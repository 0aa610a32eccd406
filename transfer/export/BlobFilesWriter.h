#pragma once

#include "transfer/export/ExportWriter.h"

// One file per record with the value of field 0: the target "/out/export.dat" gives "/out/export.0.dat",
// "/out/export.1.dat" and so on.
class BlobFilesWriter : public ExportWriter
{
public:
    ExportFormatInfo info() const override;
    // Writes the files named from the sink's file; returns the summary. An exception stops the walk; files written
    // before it stay.
    QString write(TCustomADODataSet *dataSet, const ExportSettings &settings, ExportSink &sink) const override;

    struct Outcome
    {
        int files = 0;      // records walked
        int resultCode = 0; // the last SaveBlobToFile code
        qint64 totalSize = 0;
        QString error; // the message of an exception that stopped the walk
    };

    // Writes the files and shows the summary (or the exception) in a message box.
    static Outcome WriteBlobFiles(TCustomADODataSet *NewDS, const QString &target);
    // The files only; an exception stops the walk and is kept in the outcome. Files written before it stay.
    static Outcome writeFiles(TCustomADODataSet *NewDS, const QString &target);
    static QString summary(const Outcome &outcome);

    // The target's file name up to and including its first "."; empty without a ".".
    static QString ExportBaseName(const QString &fileName);
    // The name of the file of record counter (from 0).
    static QString blobFileName(const QString &target, int counter);

private:
    // The walk of writeFiles, which an exception stops.
    static void walk(TCustomADODataSet *NewDS, const QString &target, Outcome &outcome);
};
