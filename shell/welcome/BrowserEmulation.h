#pragma once

#include <QString>

// The per-program registry value that tells an embedded Internet Explorer control which engine mode to render
// in. The value and the choice of mode are kept as settings, but the welcome page renders with QTextBrowser,
// which never reads them.
class BrowserEmulation
{
public:
    BrowserEmulation() = delete;

    static inline const QString EngineKey = QStringLiteral("Software\\Microsoft\\Internet Explorer");
    static inline const QString FeatureKey =
        QStringLiteral("Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION");

    // The installed engine's major version; 7 when it cannot be read.
    static int IEMajorVersion();
    // The major version in a version text: 7 for an empty text, 9 when the text before the first "." is no number.
    static int MajorVersionOf(const QString &version);
    // The emulation mode (1 to 5) that suits an engine version.
    static int ModeFor(int majorVersion);
    // The registry value of a mode; 0 for mode 0 and unknown modes, which write nothing.
    static int EmulationValue(int mode);
    // Writes the mode's value for the program file Name (empty: this program); failures are ignored.
    static void SetBrowserEmulation(int Mode, const QString &Name = QString());
    // The mode of the installed engine, written for this program.
    static void Apply();
};
