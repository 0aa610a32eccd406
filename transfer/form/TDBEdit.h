#pragma once

#include <QLineEdit>

class TDataSource;

// A one-line edit bound to a field of a data source: it shows the field of the current record and passes what
// the user types to the source.
class TDBEdit : public QLineEdit
{
    Q_OBJECT

public:
    TDBEdit(TDataSource &source, int field, QWidget *parent = nullptr);
    int field() const { return m_field; }

private:
    void load();

    TDataSource &m_source;
    int m_field;
};
