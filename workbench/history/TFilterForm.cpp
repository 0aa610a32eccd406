/*
 * Builds the history filter dialog: one list of the kinds from TDbFilter::kinds() and one of the
 * connection names the caller adds, every item checkable and checked at first. After acceptance
 * the caller reads the connection marks through unmarkedConnections and the kind marks through
 * copyMarksTo.
 */
#include "workbench/history/TFilterForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

void addMarked(QListWidget *list, const QString &text)
{
    // The constructor appends the item to the list, which owns it from then on.
    auto *item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
}

} // namespace

TFilterForm::TFilterForm(QWidget *parent)
    : QDialog(parent)
    , m_types(new QListWidget(this))
    , m_connections(new QListWidget(this))
{
    setObjectName("FilterForm");
    setWindowTitle("Filter");
    resize(466, 270);
    m_types->setObjectName("Types");
    m_connections->setObjectName("Connections");
    // The rows follow the order of TDbFilter::kinds(), so copyMarksTo can pair row i with flag i.
    for (const QString &kind : TDbFilter::kinds())
        addMarked(m_types, kind);

    auto *ok = new QPushButton("Ok", this);
    ok->setObjectName("OkButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Types :", this), 0, 0);
    layout->addWidget(new QLabel("Connections :", this), 0, 1);
    layout->addWidget(m_types, 1, 0);
    layout->addWidget(m_connections, 1, 1);
    layout->addWidget(ok, 2, 1, Qt::AlignRight);
}

void TFilterForm::addConnection(const QString &name)
{
    // The match is exact and case-sensitive, so offering the same name again keeps the single
    // entry and the user's mark on it.
    if (m_connections->findItems(name, Qt::MatchExactly).isEmpty())
        addMarked(m_connections, name);
}

QStringList TFilterForm::unmarkedConnections() const
{
    QStringList names;
    for (int i = 0; i < m_connections->count(); ++i) {
        // Anything other than fully checked counts as unmarked, a partly checked item included.
        if (m_connections->item(i)->checkState() != Qt::Checked)
            names.append(m_connections->item(i)->text());
    }
    return names;
}

void TFilterForm::copyMarksTo(TDbFilter &filter) const
{
    // Stops at the shorter of the two counts, so extra rows or extra flags are left as they are.
    for (int i = 0; i < m_types->count() && i < TDbFilter::kinds().size(); ++i)
        filter.flag(i) = m_types->item(i)->checkState() == Qt::Checked;
}
