#pragma once

#include "foundation/watch/TChangeFilter.h"

#include <QObject>
#include <QString>

class QTimer;

// Watches one folder, optionally with its subfolders, and raises OnChange on the thread it lives on, either
// at once for every notification or once behind a delay for a burst of them. When the watched folder goes
// away the watch ends: Active reads false and OnLost is raised once.
class TNotify : public QObject
{
    Q_OBJECT

public:
    explicit TNotify(QObject *parent = nullptr);
    ~TNotify() override;

    bool Active() const { return m_watch != 0; }
    // Starts or stops watching; a folder that does not exist starts nothing. Throws NotifyError when the
    // system refuses the folder.
    void setActive(bool active);
    int DelayTime() const;
    void setDelayTime(int milliseconds);
    TChangeFilters Filter() const { return m_filter; }
    void setFilter(TChangeFilters filter);
    QString Folder() const { return m_folder; }
    void setFolder(const QString &folder);
    bool MonitorSubtree() const { return m_monitorSubtree; }
    void setMonitorSubtree(bool on);

    // While the watcher is being set up from stored properties, Active = true is only remembered until Loaded.
    void beginLoading() { m_loading = true; }
    virtual void Loaded();

signals:
    void OnChange(QObject *sender);
    void OnLost(QObject *sender);

protected:
    virtual void ApplyActive(bool on);
    virtual void Change();
    void customEvent(QEvent *event) override;

private:
    void stopWatch();
    void restartIfActive();
    void notificationArrived();
    void delayElapsed();

    int m_watch = 0;
    QTimer *m_delayTimer = nullptr;
    int m_delayTime = 0;
    TChangeFilters m_filter = DefaultChangeFilters;
    QString m_folder;
    bool m_monitorSubtree = true;
    bool m_streamedActive = false;
    bool m_loading = false;
};
