#pragma once

#include <QPlainTextEdit>

class TDataSource;

// A text box of several lines bound to a memo field of a data source, with a vertical scroll bar.
class TDBMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    TDBMemo(TDataSource &source, int field, QWidget *parent = nullptr);
    int field() const { return m_field; }

private:
    void load();

    TDataSource &m_source;
    int m_field;
    bool m_loading = false;
};
