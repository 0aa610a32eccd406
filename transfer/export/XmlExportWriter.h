#pragma once

#include "transfer/export/ExportWriter.h"

// An XML file: the declaration, <Root>, one empty element ROW1, ROW2... per record with one attribute per
// field, and </Root>, each line ending in CR LF, in UTF-8.
class XmlExportWriter : public ExportWriter
{
public:
    ExportFormatInfo info() const override;
    QString write(TCustomADODataSet *dataSet, const ExportSettings &settings, ExportSink &sink) const override;

    // Does nothing for a missing or closed dataset; throws FileError when the file cannot be written.
    static void DataSetToXMLFile(TCustomADODataSet *dataSet, const QString &fileName);
    static QByteArray DataSetToXML(TCustomADODataSet &dataSet);

    // A field name made into a valid XML name: characters a name cannot hold become "_", and a name that
    // cannot start as it does gets a leading "_". Valid names stay as they are.
    static QString xmlName(const QString &fieldName);
    // Attribute names for the fields, made unique (a second "id" becomes "id_2") so every row is well-formed.
    static QStringList attributeNames(const QStringList &fieldNames);
};
