#pragma once

// The "Export" window: one page of eight formats, "Export" and "Close". One instance lives for the run, so the
// chosen format stays chosen; each showing exports the dataset it was given and closes.

#include "transfer/export/ExportWizard.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QTabWidget;
class TCustomADODataSet;
class TGradient;

class TWzdExt : public QDialog
{
    Q_OBJECT

public:
    explicit TWzdExt(QWidget *parent = nullptr);

    ExportWizard &logic() { return m_logic; }
    TCustomADODataSet *NewDS() const { return m_logic.NewDS; }
    void setNewDS(TCustomADODataSet *dataSet) { m_logic.NewDS = dataSet; }
    int formatIndex() const;
    void setFormatIndex(int index);

    void FormShow();
    void NextClick();
    void CloseClick();

    TGradient *Info;
    QTabWidget *PCont;
    QGroupBox *FormatGroup;
    QButtonGroup *FormatButtons;
    QPushButton *NextBtn;
    QPushButton *CloseBtn;

    // The window of the run, made on first use (which also writes a missing template workbook).
    static TWzdExt *instance(QWidget *parent = nullptr);
    static void resetInstance();
    // Shows the window modally for the dataset; nothing without one. The import/export command's entry point.
    static void showFor(TCustomADODataSet *dataSet, QWidget *parent);
    // The same for the active tab's data: the open table of a table window, the result of an editor.
    static void showExportWizard(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ExportWizard m_logic;
};
