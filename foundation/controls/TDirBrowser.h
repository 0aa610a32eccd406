#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The folder chooser: shows the prompt and returns the folder the user picked.
class TDirBrowser : public QObject
{
    Q_OBJECT

public:
    explicit TDirBrowser(QObject *parent = nullptr);

    QString Title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString Directory() const { return m_directory; }
    void setDirectory(const QString &directory) { m_directory = directory; }

    // True when the user picked a folder, which becomes Directory; a cancel leaves Directory alone.
    bool Execute(QWidget *parent = nullptr);

private:
    QString m_title;
    QString m_directory;
};
