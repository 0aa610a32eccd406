#pragma once

#include "connections/dialogs/ObjectDialog.h"

#include <functional>

class QLineEdit;

// The "New tablespace" dialog: a table space with one data file.
class TSpaceForm : public ObjectDialog
{
    Q_OBJECT

public:
    explicit TSpaceForm(QWidget *parent = nullptr);
    QString statement() override;

    QLineEdit *TSName;
    QLineEdit *TSDatafile;
    QPushButton *BrowseBtn;
    // The save-file dialog of the browse button; tests replace it. Empty: nothing chosen.
    std::function<QString()> chooseFile;
    void BrowseClick();
};
