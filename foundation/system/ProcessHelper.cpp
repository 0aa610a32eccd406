/*
 * Starts outside programs with no shell between and collects what they print as lines. The
 * command-line overload splits the text with SplitCommandLine, takes the first word as the program
 * and passes the rest to the other overload. That overload runs the program to its end and decodes
 * both output channels through TextFiles. CanManageServices ignores its argument and answers true.
 */
#include "foundation/system/ProcessHelper.h"

#include "foundation/text/TextFiles.h"

#include <QProcess>

bool ProcessHelper::RunCaptured(const QString &commandLine, QStringList &out, QStringList &err)
{
    QStringList arguments = SplitCommandLine(commandLine);
    // An empty or all-blank line yields no words, so there is no program: the result is false and
    // the lists stay untouched.
    if (arguments.isEmpty())
        return false;
    const QString program = arguments.takeFirst();
    return RunCaptured(program, arguments, out, err);
}

bool ProcessHelper::RunCaptured(const QString &program, const QStringList &arguments, QStringList &out,
                                QStringList &err)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // A timeout of -1 waits without limit.
    if (!process.waitForStarted(-1))
        return false;
    // QProcess reads both pipes while it waits, so a child that fills one of them never stalls.
    process.waitForFinished(-1);
    // The result of waitForFinished is not checked, so a program that exits with an error or
    // crashes still yields true, with whatever it printed.
    out = TextFiles::splitLines(TextFiles::decode(process.readAllStandardOutput()));
    err = TextFiles::splitLines(TextFiles::decode(process.readAllStandardError()));
    return true;
}

QStringList ProcessHelper::SplitCommandLine(const QString &commandLine)
{
    QStringList words;
    QString word;
    bool inWord = false;
    // The quote state carries from one character to the next. inWord is set on an opening quote,
    // so a quoted empty word still counts: "a \"b c\"''" gives ["a", "b c"], and "''" alone gives
    // [""].
    enum class Quote { None, Single, Double } quote = Quote::None;
    const qsizetype n = commandLine.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = commandLine.at(i);
        if (quote == Quote::Single) {
            if (c == u'\'')
                quote = Quote::None;
            else
                word += c;
        } else if (quote == Quote::Double) {
            if (c == u'"') {
                quote = Quote::None;
            } else if (c == u'\\' && i + 1 < n && QStringView(u"\"\\$`").contains(commandLine.at(i + 1))) {
                word += commandLine.at(++i);
            } else {
                word += c;
            }
        } else if (c.isSpace()) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            if (c == u'\'')
                quote = Quote::Single;
            else if (c == u'"')
                quote = Quote::Double;
            else if (c == u'\\' && i + 1 < n)
                word += commandLine.at(++i);
            else
                word += c;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

bool ProcessHelper::CanManageServices(const QString &machine)
{
    Q_UNUSED(machine)
    return true;
}
