#pragma once

#include <QDialog>

class QTreeWidget;
class TTabForm;

// "Type templates": the personal list of column definitions in "field.qel", from which a row goes into the
// designer and to which the designer's selected row is saved.
class TDForm : public QDialog
{
    Q_OBJECT

public:
    explicit TDForm(TTabForm *designer, QWidget *parent = nullptr);

    QTreeWidget *List = nullptr;

    void FormCreate();
    void LoadTemplateList();
    // Saves the designer's row SelIndex as a new template.
    void CreateFieldTemplete();
    // Puts the selected template into the designer as a new row and closes.
    void LoadTemplateClick();
    // Deletes the selected templates after asking.
    void Button9Click();

private:
    void writeList();

    TTabForm *m_designer;
};
