#pragma once

// The "Import" window: five pages from the choice of format to the finished script (format, files, field list,
// target table and options, finish). One instance lives for the run and keeps its controls' state across runs;
// each showing starts on the first page, and reaching the last page runs the import once and closes the window.

#include "transfer/import/ImportWizard.h"

#include <QDialog>


class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class TGradient;

class TImpWzd : public QDialog
{
    Q_OBJECT

public:
    explicit TImpWzd(QWidget *parent = nullptr);
    ~TImpWzd() override;

    // The file names "files.lst", "list.txt" and "cells.dat" in the data folder.
    static inline const QString FilesListName = QStringLiteral("files.lst");
    static inline const QString ScanListName = QStringLiteral("list.txt");
    static inline const QString CellsName = QStringLiteral("cells.dat");
    static inline const QString TemplateFilter =
        QStringLiteral("Templates (*.template)|*.template|Text files*.txt|*.txt|All files (*.*)|*.*");
    static inline const QString TextFilter = QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*");
    static QString supportedFilter();
    static QString dataFile(const QString &name);

    ImportWizard &logic() { return m_logic; }
    ImportFormat format() const;
    void setFormat(ImportFormat format);
    // The controls into the generators' options and field list, and a field list back into the control.
    void readControls();
    void showFields(const QList<ImportField> &fields, bool append = false);
    QList<ImportField> listedFields() const;

    void FormShow();
    void NextClick();
    void BackClick();
    void Button15Click();
    void Button1Click();
    void MFilesClick();
    void SpeedButton1Click();
    void Button19Click();
    void Button20Click();
    void Button21Click();
    void Button22Click();
    void Button23Click();
    void Button24Click();
    void Button11Click();
    void Button12Click();
    void LinkListClick();
    void Button5Click();
    void Button7Click();
    void DeleteClick();
    void ClearClick();
    void Button8Click();
    void Button9Click();
    void Button13Click();
    void LoadClick();
    void Checkall1Click();
    void UncheckAll1Click();
    void StatClick();

    // The window's control state in the settings store.
    void loadState();
    void saveState() const;

    TGradient *Info;
    QTabWidget *PCont;
    QGroupBox *FormatGroup;
    QButtonGroup *FormatButtons;
    QComboBox *SQLFILE;
    QCheckBox *MFiles;
    QGroupBox *MultiGroup;
    QLineEdit *DirEdit;
    QLineEdit *Filter;
    QListWidget *ImportFiles;
    QCheckBox *GenerateName;
    QCheckBox *GenerateFields;
    QSpinBox *FirstROW;
    QLineEdit *Separator;
    QSpinBox *HRow;
    QComboBox *ImportHD;
    QTreeWidget *LinkList;
    QLineEdit *EditTable;
    QLineEdit *EditCell;
    QLineEdit *EditNumber;
    QLineEdit *EditValue;
    QLineEdit *TableName;
    QLineEdit *cellend;
    QCheckBox *nulls;
    QCheckBox *ignoreFields;
    QCheckBox *calc;
    QCheckBox *DateConvert;
    // Runs the import on the pane's connection instead of handing its script to an editor.
    QCheckBox *RunImport;
    QCheckBox *ClearBeforeInsert;
    QCheckBox *FilterSep;
    QLabel *l1;
    QProgressBar *Pbox;
    QPushButton *NextBtn;
    QPushButton *CloseBtn;
    QPushButton *BackBtn;
    QMenu *FieldMenu;

    // The window of the run, made on first use.
    static TImpWzd *instance(QWidget *parent = nullptr);
    static void resetInstance();
    // Shows the window modally: the import/export command's entry point.
    static void showImportWizard(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void buildFormatPage();
    void buildFilePage();
    void buildFieldsPage();
    void buildTablePage();
    void buildFinishPage();
    void showPage(int index);
    QString chooseOpenFile(const QString &filter);
    QString chooseSaveFile(const QString &filter, const QString &defaultExt);
    void addToFileBox(const QString &fileName);

    ImportWizard m_logic;
    // The open dialog keeps the filter it was last given, as the file list's "Load" uses it.
    QString m_openFilter;
};
