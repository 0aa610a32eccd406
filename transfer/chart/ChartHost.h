#pragma once

// What chart tabs ask of the program around them: questions, file dialogs and printing. Unset entries use Qt's
// own dialogs, so tests set what they watch.

#include <QString>

#include <functional>

class QWidget;

struct ChartHost
{
    // A Yes/No question; true for Yes.
    std::function<bool(const QString &question)> confirm;
    // A file dialog (caption, filter in Qt's form, save or open); empty text when cancelled.
    std::function<QString(const QString &caption, const QString &filter, bool save)> chooseFile;
    // Prints the chart view; unset: the print dialog, then the printer.
    std::function<void(QWidget &chartView)> print;

    static ChartHost &instance();
    bool ask(QWidget *parent, const QString &question) const;
    QString file(QWidget *parent, const QString &caption, const QString &filter, bool save) const;
};
