#pragma once

#include <QString>

// What the export formats take from the settings, read once by the caller when an export starts and handed to
// the writer, so no writer reads a setting itself.
struct ExportSettings
{
    static inline const QString HideFLSetting = QStringLiteral("HideFL");
    static inline const QString RSymSetting = QStringLiteral("RSym");
    static inline const QString EndSymSetting = QStringLiteral("EndSym");
    static inline const QString LastSymSetting = QStringLiteral("LastSym");

    // True leaves out the header line.
    bool hideHeader = false;
    QString separator = QStringLiteral(",");
    // True appends lastSymbol to every CSV line.
    bool endSymbol = false;
    QString lastSymbol = QStringLiteral(";");

    // The HTML page's title.
    QString title = QStringLiteral("Report");

    QString lineEnd() const { return endSymbol ? lastSymbol : QString(); }

    // The stored values, with the Options dialog's defaults until the user saves others; the title translated.
    static ExportSettings fromCfg();
};
