#pragma once

#include <QString>

class QComboBox;
class QTreeWidget;

// The connection dialogs' lists of what the machine offers: ODBC data sources and providers. A filter keeps only
// the entries that contain it; an empty filter keeps all. The list views are QTreeWidgets with two columns, sorted
// by the first.

// Data-source names of the user or of the system, added to the drop-down (cleared first when Clear is set).
void FillUserDsnCombo(QComboBox *Combo, const QString &Filter, bool Clear);
void FillSystemDsnCombo(QComboBox *Combo, const QString &Filter, bool Clear);
// One row per data source: its name and its driver.
void FillUserDsnListView(QTreeWidget *View, const QString &Filter, bool Clear);
void FillSystemDsnListView(QTreeWidget *View, const QString &Filter, bool Clear);
// The system's data sources, then the user's, added without clearing.
void FillDsnCombo(QComboBox *Combo, const QString &Filter);
void FillDsnListView(QTreeWidget *View, const QString &Filter);

// Replaces the items by "description (ProgId)" of every installed provider, sorted; the filter is compared in
// upper case.
void FillProviderCombo(QComboBox *Combo, const QString &Filter);
// Replaces the rows by the installed providers: ProgId and description; the filter is case-sensitive.
void FillProviderListView(QTreeWidget *View, const QString &Filter);

// The text in upper case, a-z only, as provider texts are compared.
QString AsciiUpper(const QString &text);
