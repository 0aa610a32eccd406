#pragma once

// The "Database map" window: every table of one stored connection as a box with its columns, types and key
// icons, laid out in rows of fixed-width columns, with a line for each foreign key. The map can be saved as a
// picture or summed up in a description tab. One instance lives for the run.

#include "transfer/map/DatabaseMap.h"

#include <QString>
#include <QWidget>

class ActionTable;
class DataMapScene;
class QComboBox;
class QGraphicsView;
class QProgressBar;
class QShowEvent;
class TADOConnection;

class TDataMapForm : public QWidget
{
    Q_OBJECT

public:
    explicit TDataMapForm(QWidget *parent = nullptr);
    ~TDataMapForm() override;

    static inline const QString SaveFilter = QStringLiteral("PNG image (*.png);;Bitmap (*.bmp)");

    // The window the main window's database-map command shows, made on first use.
    static TDataMapForm *instance(QWidget *parent = nullptr);
    static void resetInstance();
    static void registerWindow();

    void ConnectExecute();
    void SaveExecute();
    void InformationExecute();
    void UpdateDatabasesExecute();
    // Writes the map as a picture: PNG unless the name ends in ".bmp"; a name without a suffix gets ".png".
    void SaveMap(const QString &fileName);
    // Lays the map out again for the drawing width.
    void PaintMap();
    int drawingWidth() const;

    QComboBox *firstBase = nullptr;
    QGraphicsView *view = nullptr;
    QProgressBar *pbar = nullptr;
    ActionTable *Actions = nullptr;
    TADOConnection *Selected = nullptr;
    QString OldConnection;

    DatabaseMap &map() { return m_map; }
    DataMapScene *scene() const { return m_scene; }
    int CalcHi() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DatabaseMap m_map;
    DataMapScene *m_scene = nullptr;
    int m_laidOutWidth = -1;
};
