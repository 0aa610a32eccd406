#pragma once

#include "platform/desktop/Desktop.h"

#include <QList>

// A desktop that launches nothing: it records each request, answers with `result` and takes the real desktop's
// place for its lifetime.
class RecordingDesktop : public Desktop
{
public:
    enum class Kind { OpenUrl, OpenFile, ExploreFolder, StartProgram, StartTerminal, StartEditor };

    struct Call
    {
        Kind kind;
        QString target; // address, file, folder or program
        QStringList arguments;
        QString workingFolder;
    };

    RecordingDesktop();
    ~RecordingDesktop() override;
    RecordingDesktop(const RecordingDesktop &) = delete;
    RecordingDesktop &operator=(const RecordingDesktop &) = delete;

    bool openUrl(const QUrl &url) override;
    bool openFile(const QString &path) override;
    bool exploreFolder(const QString &path) override;
    bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder) override;
    bool startTerminal(const QString &workingFolder) override;
    bool startEditor(const QString &file) override;

    QList<Call> calls;
    bool result = true;

private:
    bool record(Call call);

    Desktop *m_previous = nullptr;
};
