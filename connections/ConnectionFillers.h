#pragma once

#include <QIcon>
#include <QString>

class QComboBox;
class QListWidget;
class QTreeWidget;

// Lists of the stored connections in the windows that offer them. Every item carries its provider image
// number (ProviderImageIndex) under ProviderImageRole and the matching icon.

constexpr int ProviderImageRole = Qt::UserRole + 1;

// The icon shown for a provider image number.
QIcon ProviderIcon(int ImageIndex);
// The provider image of a stored connection, from its deciphered "provider" and "custom" values.
int StoredProviderImage(const QString &Name);

// Lists every stored connection and selects the one named SelectName (letter case ignored), else the first.
void FillConnectionCombo(QComboBox *Combo, const QString &SelectName);
// Lists, as checkable rows, the stored connections that contain Filter (case-sensitive; all when empty).
void FillConnectionListView(QListWidget *View, const QString &Filter);
// Makes the root nodes match the stored connections: roots of names no longer stored go, a stored name that
// contains Filter gets a root (added at the end when missing). Child nodes of remaining roots stay.
void FillConnectionTree(QTreeWidget *Tree, const QString &Filter);
