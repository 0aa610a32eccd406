/*
 * A plain-text box bound to one field of a TDataSource. load fills it at construction and on every
 * dataChanged, and the user's changes go back through setText.
 */
#include "transfer/form/TDBMemo.h"

#include "shell/SlotGuard.h"
#include "transfer/form/TDataSource.h"
#include "workbench/results/GridDrawing.h"

TDBMemo::TDBMemo(TDataSource &source, int field, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_source(source)
    , m_field(field)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(&source, &TDataSource::dataChanged, this, [this] { load(); });
    connect(this, &QPlainTextEdit::textChanged, this, guarded([this] {
                if (!m_loading)
                    m_source.setText(m_field, toPlainText());
            }));
    load();
}

void TDBMemo::load()
{
    const QString value = m_source.text(m_field);
    // textChanged also fires for setPlainText; m_loading keeps that change from being sent back to
    // the source as a user edit.
    m_loading = true;
    if (value != toPlainText())
        setPlainText(value);
    m_loading = false;
    setPlaceholderText(m_source.isNull(m_field) ? GridDrawing::nullText() : QString());
    setReadOnly(!m_source.canEdit(m_field));
}
