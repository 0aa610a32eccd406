/*
 * Takes the global desktop's place for its lifetime and turns each request into a Call appended to
 * calls.
 */
#include "platform/desktop/RecordingDesktop.h"

// The previous instance is saved here and restored by the destructor, so nested recorders must end
// in the reverse order of their creation.
RecordingDesktop::RecordingDesktop()
    : m_previous(Desktop::setInstance(this))
{}

RecordingDesktop::~RecordingDesktop()
{
    Desktop::setInstance(m_previous);
}

bool RecordingDesktop::openUrl(const QUrl &url)
{
    // Addresses are recorded in their percent-encoded form, such as mailtoUrl produces.
    return record({Kind::OpenUrl, QString::fromLatin1(url.toEncoded()), {}, {}});
}

bool RecordingDesktop::openFile(const QString &path)
{
    return record({Kind::OpenFile, path, {}, {}});
}

bool RecordingDesktop::exploreFolder(const QString &path)
{
    return record({Kind::ExploreFolder, path, {}, {}});
}

bool RecordingDesktop::startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    return record({Kind::StartProgram, program, arguments, workingFolder});
}

bool RecordingDesktop::startTerminal(const QString &workingFolder)
{
    return record({Kind::StartTerminal, {}, {}, workingFolder});
}

bool RecordingDesktop::startEditor(const QString &file)
{
    return record({Kind::StartEditor, file, {}, {}});
}

bool RecordingDesktop::record(Call call)
{
    calls.append(std::move(call));
    // Every request returns the same settable result, so a test can simulate failure by setting it
    // to false.
    return result;
}
