/*
 * Fills drop-downs and two-column tree views with ODBC data sources from ListDataSources and with
 * installed providers from InstalledProviderInfos. The scope-specific public functions pass
 * through to fillCombo or fillListView. The combined ones call the system scope and then the user
 * scope without clearing, so both end up in one list.
 */
#include "connections/discovery/DataSourceFillers.h"

#include "connections/ProviderList.h"
#include "connections/discovery/DataSources.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

void fillCombo(QComboBox *Combo, DataSourceScope scope, const QString &Filter, bool Clear)
{
    // A null widget makes every filler a no-op.
    if (!Combo)
        return;
    if (Clear)
        Combo->clear();
    // Names are appended as found: with Clear false, a name present in both scopes appears twice
    // after FillDsnCombo.
    for (const DataSourceInfo &source : ListDataSources(scope, Filter))
        Combo->addItem(source.name);
}

void addRow(QTreeWidget *View, const QString &caption, const QString &detail)
{
    auto *item = new QTreeWidgetItem(View);
    item->setText(0, caption);
    item->setText(1, detail);
}

void fillListView(QTreeWidget *View, DataSourceScope scope, const QString &Filter, bool Clear)
{
    if (!View)
        return;
    if (Clear)
        View->clear();
    // Sorting is off while rows are added so that each insert does not re-sort; the final sort
    // also orders any rows kept from before.
    View->setSortingEnabled(false);
    for (const DataSourceInfo &source : ListDataSources(scope, Filter))
        addRow(View, source.name, source.driver);
    View->setSortingEnabled(true);
    View->sortByColumn(0, Qt::AscendingOrder);
}

} // namespace

void FillUserDsnCombo(QComboBox *Combo, const QString &Filter, bool Clear)
{
    fillCombo(Combo, DataSourceScope::User, Filter, Clear);
}

void FillSystemDsnCombo(QComboBox *Combo, const QString &Filter, bool Clear)
{
    fillCombo(Combo, DataSourceScope::System, Filter, Clear);
}

void FillUserDsnListView(QTreeWidget *View, const QString &Filter, bool Clear)
{
    fillListView(View, DataSourceScope::User, Filter, Clear);
}

void FillSystemDsnListView(QTreeWidget *View, const QString &Filter, bool Clear)
{
    fillListView(View, DataSourceScope::System, Filter, Clear);
}

void FillDsnCombo(QComboBox *Combo, const QString &Filter)
{
    FillSystemDsnCombo(Combo, Filter, false);
    FillUserDsnCombo(Combo, Filter, false);
}

void FillDsnListView(QTreeWidget *View, const QString &Filter)
{
    FillSystemDsnListView(View, Filter, false);
    FillUserDsnListView(View, Filter, false);
}

// Only a to z change: "abc-é" becomes "ABC-é", so other letters still compare by exact case.
QString AsciiUpper(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return upper;
}

void FillProviderCombo(QComboBox *Combo, const QString &Filter)
{
    if (!Combo)
        return;
    const QString upperFilter = AsciiUpper(Filter);
    QStringList texts;
    for (const ProviderInfo &provider : InstalledProviderInfos()) {
        // A provider is kept when the filter, upper-cased the same way, occurs in its ProgId or
        // description: filter "sql" keeps a description containing "Sql".
        if (!Filter.isEmpty() && !AsciiUpper(provider.progId).contains(upperFilter) &&
            !AsciiUpper(provider.description).contains(upperFilter))
            continue;
        texts.append(provider.description + QStringLiteral(" (") + provider.progId + QLatin1Char(')'));
    }
    // The sort is case-sensitive, so upper-case initials come before lower-case ones.
    texts.sort();
    // The blocker keeps clear() and addItems() from emitting index-change signals, and updates are
    // paused to avoid repainting for each item.
    const QSignalBlocker blocker(Combo);
    Combo->setUpdatesEnabled(false);
    Combo->clear();
    Combo->addItems(texts);
    Combo->setUpdatesEnabled(true);
}

void FillProviderListView(QTreeWidget *View, const QString &Filter)
{
    if (!View)
        return;
    View->setSortingEnabled(false);
    // This list is always cleared, and its filter matches case-sensitively, unlike the combo
    // filler.
    View->clear();
    for (const ProviderInfo &provider : InstalledProviderInfos()) {
        if (!Filter.isEmpty() && !provider.progId.contains(Filter) && !provider.description.contains(Filter))
            continue;
        addRow(View, provider.progId, provider.description);
    }
    View->setSortingEnabled(true);
    View->sortByColumn(0, Qt::AscendingOrder);
}
