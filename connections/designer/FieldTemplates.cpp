/*
 * Reads and writes the field template file in the data folder as rows of texts, and installs or
 * reads the list carried in the program's resources.
 */
#include "connections/designer/FieldTemplates.h"

#include "foundation/settings/DataDir.h"
#include "foundation/settings/DataEntry.h"
#include "foundation/text/ListViewFiles.h"

#include <QFile>
#include <QFileInfo>

// Outside any namespace, as the resource registration requires.
static void initResources()
{
    Q_INIT_RESOURCE(designer);
}

namespace {

const QString shippedPath = QStringLiteral(":/designer/field.qel");

QList<QStringList> padded(QList<QStringList> rows)
{
    for (QStringList &row : rows) {
        // Short rows get empty texts up to FieldCount so callers can index every field; longer
        // rows are kept whole.
        while (row.size() < FieldTemplates::FieldCount)
            row.append(QString());
    }
    return rows;
}

} // namespace

QString FieldTemplates::fileName()
{
    return DataDir::FindEntry(DataDir::GetDataDir(), DataEntry::FieldFile);
}

void FieldTemplates::installShipped()
{
    initResources();
    const QString target = fileName();
    // An existing file is never overwritten, and a data folder that cannot be created ends the
    // install.
    if (QFileInfo::exists(target) || !DataDir::ForceFolder(DataDir::GetDataDir()))
        return;
    // A copy that fails leaves the user with an empty list; the designer still works.
    if (QFile::copy(shippedPath, target))
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QList<QStringList> FieldTemplates::shipped()
{
    initResources();
    return padded(ListViewFiles::readRows(shippedPath));
}

QList<QStringList> FieldTemplates::load()
{
    const QString file = fileName();
    if (!QFileInfo::exists(file))
        return {};
    return padded(ListViewFiles::readRows(file));
}

void FieldTemplates::save(const QList<QStringList> &templates)
{
    // The folder is created first so the write has somewhere to go on a first save.
    DataDir::ForceFolder(DataDir::GetDataDir());
    ListViewFiles::writeRows(fileName(), templates);
}
