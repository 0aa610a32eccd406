#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class SyntaxEditor;

// Starts a statement from a skeleton of one of four kinds and hands it to a new SQL editor tab.
class TSQLBuilderForm : public QDialog
{
    Q_OBJECT

public:
    enum class Kind { Select, Insert, Update, Delete };

    explicit TSQLBuilderForm(QWidget *parent = nullptr);

    // The one dialog of the run, made on first use.
    static TSQLBuilderForm &instance();

    // The kind's skeleton; "|" marks where the caret goes.
    static QString skeleton(Kind kind);
    // Replaces the text with the kind's skeleton, the caret at its mark.
    void chooseKind(Kind kind);
    Kind kind() const;
    // Sends the text to a new editor tab without a connection and closes.
    void build();

    QGroupBox *SQLRadioGroup = nullptr;
    SyntaxEditor *SQLText = nullptr;
    QPushButton *BuildButton = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    QButtonGroup *m_kinds = nullptr;
};
