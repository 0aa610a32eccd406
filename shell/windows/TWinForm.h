#pragma once

#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTabWidget;

// "Windows list": the captioned tabs of the document strip; a click activates one.
class TWinForm : public QWidget
{
    Q_OBJECT

public:
    // closeTab is the main window's "Close current tab"; menu its tab menu. Either may be nullptr.
    TWinForm(QTabWidget *pages, QAction *closeTab, QMenu *menu, QWidget *parent = nullptr);

    Q_INVOKABLE void WindowListUpdate();
    // The tab position an entry remembers.
    static int tabOf(const QListWidgetItem *item);

    QListWidget *WinList;
    QLabel *WinCount;
    QPushButton *CloseButton;
    QPushButton *CloseButton2;

private:
    void entryClicked(QListWidgetItem *item);
    void closeCurrent();

    QPointer<QTabWidget> m_pages;
    QPointer<QAction> m_closeTab;
    QPointer<QMenu> m_menu;
};
