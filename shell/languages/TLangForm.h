#pragma once

#include <QDialog>

class MessagesTable;
class QListWidget;
class QPushButton;
class QTableView;

// The "Language control" window: the language files of the languages folder, applying one to the running
// program, writing a new one from the texts in force, and the Messages table that every text built at run time
// is looked up in. One instance lives for the run, created before the Options dialog.
class TLangForm : public QDialog
{
    Q_OBJECT

public:
    explicit TLangForm(QWidget *parent = nullptr);
    ~TLangForm() override;

    // The one instance of the run.
    static TLangForm *LangForm();
    // Creates the instance beside the main window.
    static void install(QWidget *mainWindow);

    // Applies a language file to every window that exists now, the main menu bar and the Messages table.
    // A missing file (as for "Default") or one that is not a JSON object changes nothing.
    void ChangeLang(const QString &Langfilename);
    // Asks a name and writes every text in force as that language's file.
    void GenerateEmptyFileExecute();
    // Applies the chosen list entry.
    void SetLanguageClick();
    void FillList();

    MessagesTable &messages() const { return *m_messages; }
    QListWidget *languageList() const { return LangList; }

    QListWidget *LangList = nullptr;
    QTableView *KeyVal = nullptr;
    QPushButton *GenerateButton = nullptr;
    QPushButton *SetButton = nullptr;
    QPushButton *CloseButton = nullptr;
    QPushButton *OpenDirButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    MessagesTable *m_messages = nullptr;
};
