#pragma once

// The console's colour settings as the Options dialog and the colour schemas write them: integers with red in the
// low byte, read afresh at every use so that a change shows on the next text appended.

#include <QColor>
#include <QString>

class ConsoleColors
{
public:
    ConsoleColors() = delete;

    static inline const QString BackgroundSetting = QStringLiteral("Background color");
    static inline const QString InputSetting = QStringLiteral("Input color");
    static inline const QString OutputSetting = QStringLiteral("Output color");
    static inline const QString ErrorSetting = QStringLiteral("Error color");

    static constexpr int DefaultBackground = 0x423607;
    static constexpr int DefaultInput = 0x008000;
    static constexpr int DefaultOutput = 0xFFFFFF;
    static constexpr int DefaultError = 0x0000FF;

    static QColor background();
    static QColor input();
    static QColor output();
    static QColor error();
};
