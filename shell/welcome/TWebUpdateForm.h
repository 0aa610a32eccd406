#pragma once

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

    // The one window of the run, made on first use.
    static TWebUpdateForm &instance();
    void showModal(const QString &siteVersion);

    QLabel *CurrentVersion;
    QLabel *SiteVersion;
    QPlainTextEdit *Features;
    QPushButton *Download;
    QPushButton *CloseButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void DownloadClick();
};
