/*
 * Wraps a directory-only QFileDialog: the stored Directory seeds the dialog and receives the
 * chosen folder in native separators.
 */
#include "foundation/controls/TDirBrowser.h"

#include <QDir>
#include <QFileDialog>

TDirBrowser::TDirBrowser(QObject *parent)
    : QObject(parent)
{}

bool TDirBrowser::Execute(QWidget *parent)
{
    QFileDialog dialog(parent, m_title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // An empty or no longer existing starting folder falls back to the user's home folder.
    dialog.setDirectory(!m_directory.isEmpty() && QDir(m_directory).exists() ? m_directory : QDir::homePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    m_directory = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    return true;
}
