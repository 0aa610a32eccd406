#pragma once

#include "foundation/system/ThreadProc.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// "New update is available": the program's version, the site's version and the site's change list.
class TWebUpdateForm : public QDialog
{
    Q_OBJECT

public:
    explicit TWebUpdateForm(QWidget *parent = nullptr);
    ~TWebUpdateForm() override;

    // The one window of the run, made on first use.
    static TWebUpdateForm &instance();
    void showModal(const QString &siteVersion);

    QLabel *CurrentVersion;
    QLabel *SiteVersion;
    QPlainTextEdit *Features;
    QPushButton *Download;
    QPushButton *CloseButton;

signals:
    // The change list arrived, or the site gave none.
    void changeListLoaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void DownloadClick();
    void stopLoad();

    // The change list is fetched on a thread of its own, so a slow site never holds the window up.
    ThreadProc::Handle m_load;
    int m_generation = 0;
};
