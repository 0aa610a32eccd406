/*
 * Builds skeleton DDL statements for new schema objects by placing each argument into a fixed
 * statement text. Every public function hands its format and its arguments to one local routine,
 * which replaces the "%s" markers from left to right. No quoting or escaping is applied, so a name
 * with spaces or quotes reaches the statement exactly as given.
 */
#include "connections/skeletons/ObjectSkeletons.h"

namespace ObjectSkeletons {

namespace {

// Plain substitution in argument order; a part holding "%1" stays as it is.
QString fill(const char *format, std::initializer_list<QString> parts)
{
    // Only the format is scanned, so a "%s" inside a substituted part is never expanded again.
    // Markers beyond the last part stay as "%s", surplus parts are dropped, and a '%' before any
    // other character is copied as it is.
    QString out;
    const QString text = QString::fromLatin1(format);
    auto part = parts.begin();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('%') && i + 1 < text.size() && text[i + 1] == QLatin1Char('s') &&
            part != parts.end()) {
            out += *part++;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

QString ProcedureSkeleton(const QString &name, const QString &body)
{
    return fill("CREATE OR REPLACE PROCEDURE %s AS %s;", {name, body});
}

QString SequenceSkeleton(const QString &name)
{
    return fill("CREATE SEQUENCE %s INCREMENT BY 1 START WITH 1 MAXVALUE 2147483647 MINVALUE 1;", {name});
}

QString TableSkeleton(const QString &name, const QString &columns)
{
    // TableSkeleton("T") yields "CREATE TABLE T ();", because the default columns argument is an
    // empty string that still consumes the second marker.
    return fill("CREATE TABLE %s (%s);", {name, columns});
}

QString ViewSkeleton(const QString &name, const QString &query)
{
    return fill("CREATE OR REPLACE VIEW %s AS %s; ", {name, query});
}

QString TriggerSkeleton(const QString &name, const QString &timing, const QString &body)
{
    return fill("CREATE OR REPLACE TRIGGER %s %s BEGIN %s END;", {name, timing, body});
}

QString FunctionSkeleton(const QString &name, const QString &body)
{
    return fill("CREATE OR REPLACE FUNCTION %s AS %s;", {name, body});
}

QString RoleSkeleton(const QString &name, const QString &password)
{
    return fill("CREATE ROLE %s IDENTIFIED BY %s;", {name, password});
}

QString UniqueIndexSkeleton(const QString &name, const QString &tableAndColumns)
{
    return fill("CREATE UNIQUE INDEX %s ON %s;", {name, tableAndColumns});
}

QString SynonymSkeleton(const QString &name, const QString &target)
{
    return fill("CREATE SYNONYM %s FOR %s;", {name, target});
}

QString PackageSkeleton(const QString &name, const QString &declarations)
{
    return fill("CREATE OR REPLACE PACKAGE %s AS %s;", {name, declarations});
}

QString PackageBodySkeleton(const QString &name, const QString &body)
{
    return fill("CREATE OR REPLACE PACKAGE BODY %s AS %s;", {name, body});
}

QString UserSkeleton(const QString &name, const QString &password)
{
    return fill("CREATE USER %s IDENTIFIED BY %s;", {name, password});
}

} // namespace ObjectSkeletons
