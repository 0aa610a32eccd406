#pragma once

#include "transfer/export/ExportWriter.h"

// One file per record with the value of field 0: the target "/out/export.dat" gives "/out/export.0.dat",
// "/out/export.1.dat" and so on. The outcome is reported in a message box.
class BlobFilesWriter : public ExportWriter
{
public:
    void exportTo(TCustomADODataSet *dataSet, const QString &fileName) const override;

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
};
