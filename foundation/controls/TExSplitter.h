#pragma once

#include <QSplitter>

// A splitter whose handles report a double click with the left button, for collapsing or restoring a pane.
class TExSplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit TExSplitter(QWidget *parent = nullptr);
    explicit TExSplitter(Qt::Orientation orientation, QWidget *parent = nullptr);

signals:
    void OnDblClick(QObject *sender);

protected:
    QSplitterHandle *createHandle() override;
};
