#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;

// "Version information": the program's name and version, the licence link and the maker's pages.
class TABox : public QDialog
{
    Q_OBJECT

public:
    // Setting names of the maker's pages on the social networks.
    static inline const QString FacebookSetting = QStringLiteral("FacebookPage");
    static inline const QString GooglePlusSetting = QStringLiteral("GooglePlusPage");
    static inline const QString TwitterSetting = QStringLiteral("TwitterPage");
    static inline const QString YouTubeSetting = QStringLiteral("YouTubePage");

    explicit TABox(QWidget *parent = nullptr);

    void SetAppName(const QString &name);
    // "name major.minor x64 ".
    QString captionLine() const;
    static QString LicenseFile();
    void OpenLicense();
    // The page of a network button; only web addresses are opened.
    static void OpenPage(const QString &setting);
    static QString PageAddress(const QString &setting);

    QLabel *ProductName;
    QLabel *Version;
    QLabel *License;
    QToolButton *Facebook;
    QToolButton *GooglePlus;
    QToolButton *Twitter;
    QToolButton *YouTube;
    QPushButton *OKButton;

protected:
    void showEvent(QShowEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_appName;
};
