#pragma once

#include <QObject>
#include <QString>

// The settings the data grids read, and the one signal that tells every grid to read them again. Whoever
// writes these settings (the Options dialog, a colour schema) calls notifyChanged() afterwards.
class GridSettings : public QObject
{
    Q_OBJECT

public:
    static inline const QString DisableColorHi = QStringLiteral("DisableColorHi");
    static inline const QString FirstRowColor = QStringLiteral("First row color");
    static inline const QString SecondRowColor = QStringLiteral("Second row color");
    static inline const QString SelectedRowColor = QStringLiteral("Selected row color");
    static inline const QString FoundItems = QStringLiteral("Found items");
    static inline const QString FontColor = QStringLiteral("Font color");
    static inline const QString AutoSize = QStringLiteral("AutoSize");
    static inline const QString SizeOnlyFields = QStringLiteral("SizeOnlyFields");
    static inline const QString RRate = QStringLiteral("RRate");

    // The Options dialog's defaults of the Boolean and number settings.
    static constexpr bool AutoSizeDefault = true;
    static constexpr bool SizeOnlyFieldsDefault = false;
    static constexpr int RRateDefault = 5;

    static GridSettings &instance();
    static void notifyChanged();

signals:
    void changed();

private:
    GridSettings() = default;
};
