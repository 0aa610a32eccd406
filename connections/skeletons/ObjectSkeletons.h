/*
 * Declares the skeleton builders. Each takes the object's name first, then the parts that complete
 * its statement; those parts default to empty, so a caller can ask for the bare shape of a
 * statement.
 */
#pragma once

#include <QString>

// Skeleton DDL statements for new objects, in the Oracle dialect: each part goes into its place unchanged.
namespace ObjectSkeletons {

QString ProcedureSkeleton(const QString &name, const QString &body = QString());
QString SequenceSkeleton(const QString &name);
QString TableSkeleton(const QString &name, const QString &columns = QString());
QString ViewSkeleton(const QString &name, const QString &query = QString());
// With timing and body left empty, TriggerSkeleton("T") gives "CREATE OR REPLACE TRIGGER T  BEGIN
// END;", with a doubled space where each part would go.
QString TriggerSkeleton(const QString &name, const QString &timing = QString(), const QString &body = QString());
QString FunctionSkeleton(const QString &name, const QString &body = QString());
QString RoleSkeleton(const QString &name, const QString &password = QString());
QString UniqueIndexSkeleton(const QString &name, const QString &tableAndColumns = QString());
QString SynonymSkeleton(const QString &name, const QString &target = QString());
QString PackageSkeleton(const QString &name, const QString &declarations = QString());
QString PackageBodySkeleton(const QString &name, const QString &body = QString());
QString UserSkeleton(const QString &name, const QString &password = QString());

} // namespace ObjectSkeletons
