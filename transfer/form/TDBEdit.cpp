/*
 * A line edit bound to one field of a TDataSource. load copies the source's text, its null
 * placeholder and its read-only state into the control at construction and on every dataChanged;
 * each edit by the user goes back through setText.
 */
#include "transfer/form/TDBEdit.h"

#include "shell/SlotGuard.h"
#include "transfer/form/TDataSource.h"
#include "workbench/results/GridDrawing.h"

TDBEdit::TDBEdit(TDataSource &source, int field, QWidget *parent)
    : QLineEdit(parent)
    , m_source(source)
    , m_field(field)
{
    connect(&source, &TDataSource::dataChanged, this, [this] { load(); });
    // textEdited comes from the user only, never from load().
    connect(this, &QLineEdit::textEdited, this,
            guarded([this](const QString &text) { m_source.setText(m_field, text); }));
    load();
}

void TDBEdit::load()
{
    const QString value = m_source.text(m_field);
    // Setting the text only when it differs keeps the cursor in place when the source's
    // dataChanged answers the user's own typing.
    if (value != text())
        setText(value);
    setPlaceholderText(m_source.isNull(m_field) ? GridDrawing::nullText() : QString());
    setReadOnly(!m_source.canEdit(m_field));
}
