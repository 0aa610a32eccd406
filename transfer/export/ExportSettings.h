#pragma once

#include <QString>

// The settings of the text and CSV exports, read when an export starts.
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

    QString lineEnd() const { return endSymbol ? lastSymbol : QString(); }

    // The stored values, with the Options dialog's defaults until the user saves others.
    static ExportSettings fromCfg();
};
