/*
 * Writes a PostgreSQL script that rebuilds the chosen types, tables, routines, views and triggers
 * on an empty database, reading everything from the system catalogues by oid. script resolves each
 * listed object to an oid, lets TypeWriter collect the user types, extensions and schemas they
 * depend on, reads each table into a TableText and sorts routines by the relations they read. It
 * then writes schemas, extensions and types, then routines that read no chosen relation, then
 * tables in dependency order with forward foreign keys deferred to ALTER TABLE, then routines that
 * read tables, views in dependency order, routines that read views, and last triggers.
 */
#include "connections/SqlNames.h"
#include "connections/keys/TableColumns.h"
#include "connections/wizards/SchemaScripts.h"
#include "platform/ado/TADOConnection.h"

#include <QHash>

#include <QSet>
#include <algorithm>

namespace {

// Couples the connection's SqlNames with a helper that always writes owner and name as two parts,
// each through SqlNames::part.
struct Names
{
    SqlNames quoting;
    QString qualified(const QString &owner, const QString &name) const
    {
        return quoting.part(owner) + u'.' + quoting.part(name);
    }
};

// A relation as pg_class records it: its oid as text, schema, name and relkind letter ('v' view,
// 'm' materialized view, 'p' partitioned table). Every field is empty when the name resolves to
// nothing.
struct PgRelation
{
    QString oid;
    QString owner;
    QString name;
    QString kind;
};

// A SQL list spliced into queries with %1; TypeWriter::add leaves types in these schemas out.
const QString systemSchemas = QStringLiteral("('pg_catalog', 'information_schema', 'pg_toast')");

// The relation a typed name stands for, as the server reads it.
PgRelation relationOf(TADOConnection &connection, const QString &typed)
{
    // The typed name goes through quoteIdentifier and a text-to-regclass cast, so the server
    // resolves it with its own quoting and search path.
    const QList<QStringList> rows = TableColumns::rows(
        connection,
        QStringLiteral("select c.oid, n.nspname, c.relname, c.relkind from pg_catalog.pg_class c join "
                       "pg_catalog.pg_namespace n on n.oid = c.relnamespace "
                       "where c.oid = cast(cast(? as text) as regclass)"),
        {connection.quoteIdentifier(typed)});
    if (rows.isEmpty())
        return {};
    return {rows.front()[0], rows.front()[1], rows.front()[2], rows.front()[3]};
}

// The rows of a query about one object, its oid bound where the text says $oid.
QList<QStringList> ofOid(TADOConnection &connection, const QString &sql, const QString &oid)
{
    // One bound value per $oid occurrence, each replaced by cast(? as oid). A query naming $oid
    // twice gets the parameters [oid, oid], so positional binding always matches.
    const QStringList parameters(sql.count(QStringLiteral("$oid")), oid);
    return TableColumns::rows(
        connection, QString(sql).replace(QStringLiteral("$oid"), QStringLiteral("cast(? as oid)")), parameters);
}

QList<QStringList> ofRelation(TADOConnection &connection, const QString &sql, const PgRelation &relation)
{
    // $rel is a second spelling of $oid, bound to the relation's oid.
    return ofOid(connection, QString(sql).replace(QStringLiteral("$rel"), QStringLiteral("$oid")), relation.oid);
}

QString firstValue(const QList<QStringList> &rows)
{
    // The first column of the first row; a null QString when there is no row, which commentOn
    // reads as no comment.
    return rows.isEmpty() || rows.front().isEmpty() ? QString() : rows.front().front();
}

// The extension an object belongs to; empty for the user's own objects.
QString extensionOf(TADOConnection &connection, const char *catalog, const QString &oid)
{
    // pg_depend marks membership of an extension with deptype 'e'. catalog is the object's
    // catalogue as text (for example "pg_catalog.pg_proc"), spliced into the '::regclass' cast.
    return firstValue(ofOid(connection,
                            QStringLiteral("select e.extname from pg_catalog.pg_depend d join pg_catalog.pg_extension "
                                           "e on e.oid = d.refobjid where d.classid = '%1'::regclass and d.objid = "
                                           "$oid and d.refclassid = 'pg_catalog.pg_extension'::regclass and "
                                           "d.deptype = 'e'")
                                .arg(QLatin1String(catalog)),
                            oid));
}

// The COMMENT ON line of an object; what names it, e.g. "TABLE s.t". The comment text goes out as
// a literal through SqlNames::literal.
QString commentOn(TADOConnection &connection, const Names &names, const char *catalog, const QString &oid,
                  const QString &what)
{
    const QString comment = firstValue(
        ofOid(connection, QStringLiteral("select obj_description($oid, '%1')").arg(QLatin1String(catalog)), oid));
    return comment.isNull() ? QString()
                            : QStringLiteral("COMMENT ON %1 IS %2;\n").arg(what, names.quoting.literal(comment));
}

// script writes these pieces as sequences, head, body in parentheses, tail, ";" and after. Foreign
// keys stay apart so script can put each inline or defer it once the table it points to may not
// exist yet.
struct TableText
{
    PgRelation relation;
    QStringList references;                         // oids to be made first: referenced tables and parents
    QString sequences;                              // CREATE SEQUENCE of the columns' own sequences
    QString head;                                   // CREATE TABLE up to the column list
    QStringList body;                               // columns and constraints inside CREATE TABLE
    QString tail;                                   // INHERITS, PARTITION BY, WITH after the column list
    bool partition = false;                         // the column list is left out when empty
    QList<std::pair<QString, QString>> foreignKeys; // referenced oid, constraint clause
    QString after;                                  // OWNED BY, indexes, comments
};

// The indexes of a table or materialized view that no constraint makes and no partitioned index clones.
QString indexesOf(TADOConnection &connection, const PgRelation &relation)
{
    // Indexes backing a constraint are left out because the constraint clause in the table body
    // makes them again. Indexes that are themselves partitions of a partitioned index are left out
    // because the parent index creates them. Output is ordered by index name.
    QString text;
    for (const QStringList &i : ofRelation(
             connection,
             QStringLiteral("select pg_get_indexdef(i.indexrelid) from pg_catalog.pg_index i join "
                            "pg_catalog.pg_class c on c.oid = i.indexrelid where i.indrelid = $rel and not exists "
                            "(select 1 from pg_catalog.pg_constraint k where k.conindid = i.indexrelid and "
                            "k.conrelid = i.indrelid) and not exists (select 1 from pg_catalog.pg_inherits h where "
                            "h.inhrelid = i.indexrelid) order by c.relname"),
             relation)) {
        // Made before the partitions, a partitioned index covers each partition as it is made.
        text += QString(i[0]).replace(QStringLiteral(" ON ONLY "), QStringLiteral(" ON ")) + QStringLiteral(";\n");
    }
    return text;
}

// Gathers one table's pieces without writing foreign keys or sequences into the body yet; script
// decides their place. Every catalogue query is keyed by relation.oid.
TableText readTable(TADOConnection &connection, const Names &names, const PgRelation &relation)
{
    TableText t;
    t.relation = relation;
    const QString table = names.qualified(relation.owner, relation.name);

    // Columns: persistence ('u' is unlogged), partition flag as 1 or 0, partition bound, partition
    // key (only for relkind 'p'), and reloptions joined by commas. With no row, value(0) is empty
    // and every shape.value(n) is empty.
    const QStringList shape =
        ofRelation(connection,
                   QStringLiteral("select c.relpersistence, case when c.relispartition then 1 else 0 end, "
                                  "pg_get_expr(c.relpartbound, c.oid), case when c.relkind = 'p' then "
                                  "pg_get_partkeydef(c.oid) end, array_to_string(c.reloptions, ', ') "
                                  "from pg_catalog.pg_class c where c.oid = $rel"),
                   relation)
            .value(0);
    // Parents in inhseqno order, the order INHERITS lists them. Their oids join references so
    // parents are made before the child.
    QStringList parents;
    for (const QStringList &p : ofRelation(
             connection,
             QStringLiteral("select p.oid, n.nspname, p.relname from pg_catalog.pg_inherits i join pg_catalog.pg_class "
                            "p on p.oid = i.inhparent join pg_catalog.pg_namespace n on n.oid = p.relnamespace where "
                            "i.inhrelid = $rel order by i.inhseqno"),
             relation)) {
        parents.append(names.qualified(p[1], p[2]));
        t.references.append(p[0]);
    }
    // A partition needs both the flag and a parent. It is written as CREATE TABLE s.c PARTITION OF
    // s.parent with the bound, e.g. FOR VALUES FROM (1) TO (10), moved into the tail after any
    // column list.
    t.partition = shape.value(1) == QLatin1String("1") && !parents.isEmpty();
    t.head = QStringLiteral("CREATE %1TABLE %2")
                 .arg(shape.value(0) == QLatin1String("u") ? QStringLiteral("UNLOGGED ") : QString(), table);
    if (t.partition) {
        t.head += QStringLiteral(" PARTITION OF ") + parents.front();
        t.tail += u' ' + shape.value(2);
    } else if (!parents.isEmpty()) {
        t.tail += QStringLiteral(" INHERITS (") + parents.join(QStringLiteral(", ")) + u')';
    }
    // A partitioned table, including a partition that is partitioned again, gets its key after the
    // column list, e.g. PARTITION BY RANGE (id).
    if (!shape.value(3).isEmpty())
        t.tail += QStringLiteral(" PARTITION BY ") + shape.value(3);
    if (!shape.value(4).isEmpty())
        t.tail += QStringLiteral(" WITH (") + shape.value(4) + u')';

    // Sequences that belong to a column (serial): made first, tied to the column once the table stands.
    // Identity columns carry their sequence's options in the column itself.
    QHash<QString, QString> identityOptions;
    // Sequences tied to a column through pg_depend, deptype 'a' for serial columns and 'i' for
    // identity columns. refobjsubid is the column number. Columns: schema, name, type, start,
    // increment, min, max, cache, cycle flag, column name, deptype.
    for (const QStringList &s : ofRelation(
             connection,
             QStringLiteral(
                 "select n.nspname, c.relname, format_type(s.seqtypid, null), s.seqstart, s.seqincrement, s.seqmin, "
                 "s.seqmax, s.seqcache, case when s.seqcycle then 1 else 0 end, a.attname, d.deptype "
                 "from pg_catalog.pg_depend d join pg_catalog.pg_sequence s on s.seqrelid = d.objid "
                 "join pg_catalog.pg_class c on c.oid = s.seqrelid join pg_catalog.pg_namespace n on n.oid = "
                 "c.relnamespace join pg_catalog.pg_attribute a on a.attrelid = d.refobjid and a.attnum = "
                 "d.refobjsubid where d.classid = 'pg_catalog.pg_class'::regclass and d.refclassid = "
                 "'pg_catalog.pg_class'::regclass and d.deptype in ('a', 'i') and d.refobjid = $rel "
                 "order by c.relname"),
             relation)) {
        const QString sequence = names.qualified(s[0], s[1]);
        // Example: START WITH 1 INCREMENT BY 1 MINVALUE 1 MAXVALUE 2147483647 CACHE 1, with "
        // CYCLE" added when the cycle flag is 1.
        const QString options =
            QStringLiteral("START WITH %1 INCREMENT BY %2 MINVALUE %3 MAXVALUE %4 CACHE %5%6")
                .arg(s[3], s[4], s[5], s[6], s[7], s[8] == QLatin1String("1") ? QStringLiteral(" CYCLE") : QString());
        // An identity sequence gets no statement of its own; its name and options are kept by
        // column name for that column's GENERATED clause.
        if (s[10] == QLatin1String("i")) {
            identityOptions.insert(s[9], QStringLiteral(" (SEQUENCE NAME %1 %2)").arg(sequence, options));
            continue;
        }
        // A serial's sequence is created before the table so its nextval default resolves. OWNED
        // BY goes into after, because the column must exist first.
        t.sequences += QStringLiteral("CREATE SEQUENCE %1 AS %2 %3;\n").arg(sequence, s[2], options);
        t.after += QStringLiteral("ALTER SEQUENCE %1 OWNED BY %2.%3;\n").arg(sequence, table, names.quoting.part(s[9]));
    }

    // Columns in attnum order, dropped ones skipped. Fields: name, formatted type, not-null flag,
    // default or generation expression, attidentity, attgenerated, comment, attislocal flag, and a
    // collation only when it differs from the type's.
    for (const QStringList &c : ofRelation(
             connection,
             QStringLiteral("select a.attname, format_type(a.atttypid, a.atttypmod), case when a.attnotnull then 1 "
                            "else 0 end, pg_get_expr(d.adbin, d.adrelid), a.attidentity, a.attgenerated, "
                            "col_description(a.attrelid, a.attnum), case when a.attislocal then 1 else 0 end, "
                            "case when a.attcollation <> t.typcollation then (select quote_ident(cn.nspname) || '.' "
                            "|| quote_ident(co.collname) from pg_catalog.pg_collation co join pg_catalog.pg_namespace "
                            "cn on cn.oid = co.collnamespace where co.oid = a.attcollation) end "
                            "from pg_catalog.pg_attribute a join pg_catalog.pg_type t on t.oid = a.atttypid left join "
                            "pg_catalog.pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum "
                            "where a.attrelid = $rel and a.attnum > 0 and not a.attisdropped order by a.attnum"),
             relation)) {
        // The comment is kept before the attislocal test, so a column that comes only from a
        // parent still gets its comment on this table.
        if (!c[6].isNull())
            t.after += QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3;\n")
                           .arg(table, names.quoting.part(c[0]), names.quoting.literal(c[6]));
        // A column that comes from a parent alone is made by the parent.
        if (c[7] != QLatin1String("1"))
            continue;
        QString line = names.quoting.part(c[0]) + u' ' + c[1];
        if (!c[8].isNull())
            line += QStringLiteral(" COLLATE ") + c[8];
        // attgenerated 's' means the pg_attrdef expression is the generation expression, so it
        // must not also be written as a DEFAULT.
        if (c[5] == QLatin1String("s"))
            line += QStringLiteral(" GENERATED ALWAYS AS (%1) STORED").arg(c[3]);
        else if (!c[3].isNull())
            line += QStringLiteral(" DEFAULT ") + c[3];
        // 'a' is ALWAYS and 'd' is BY DEFAULT. identityOptions gives an empty string for a column
        // with no recorded sequence.
        if (c[4] == QLatin1String("a"))
            line += QStringLiteral(" GENERATED ALWAYS AS IDENTITY") + identityOptions.value(c[0]);
        else if (c[4] == QLatin1String("d"))
            line += QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY") + identityOptions.value(c[0]);
        if (c[2] == QLatin1String("1"))
            line += QStringLiteral(" NOT NULL");
        t.body.append(line);
    }

    // Primary, unique, check, exclusion and foreign key constraints defined on this table itself;
    // coninhcount = 0 drops those taken from a parent. Ordered primary, unique, check, then the
    // rest, each group by name. Not-null is written on the column instead.
    for (const QStringList &k : ofRelation(
             connection,
             QStringLiteral("select conname, contype, pg_get_constraintdef(oid), confrelid from "
                            "pg_catalog.pg_constraint where conrelid = $rel and contype in ('p', 'u', 'c', 'x', 'f') "
                            "and coninhcount = 0 order by case contype when 'p' then 0 when 'u' then 1 "
                            "when 'c' then 2 else 3 end, conname"),
             relation)) {
        const QString clause = QStringLiteral("CONSTRAINT ") + names.quoting.part(k[0]) + u' ' + k[2];
        // A self-reference is not a dependency, since the table would otherwise wait for itself.
        // script always writes it inline.
        if (k[1] == QLatin1String("f")) {
            t.foreignKeys.append({k[3], clause});
            if (k[3] != relation.oid)
                t.references.append(k[3]);
        } else {
            t.body.append(clause);
        }
    }

    // Indexes and the table comment come after the CREATE TABLE, which they need.
    t.after += indexesOf(connection, relation);
    t.after += commentOn(connection, names, "pg_class", relation.oid, QStringLiteral("TABLE ") + table);
    return t;
}

// Types and the objects they are made for, each after the types it is built on.
class TypeWriter
{
public:
    // Collects type definitions in dependency order. add recurses into a type's base, element or
    // attribute types before appending its own text, so m_text always lists a type after those it
    // is built on. m_seen is filled before recursing, so each oid is handled once and a type
    // reached again stops.
    TypeWriter(TADOConnection &connection, const Names &names)
        : m_connection(connection)
        , m_names(names)
    {}

    // The types an object's definition names (columns, arguments, results), through pg_depend.
    void addUsedBy(const char *catalog, const QString &oid)
    {
        for (const QStringList &row : ofOid(m_connection,
                                            QStringLiteral("select refobjid from pg_catalog.pg_depend where classid = "
                                                           "'%1'::regclass and objid = $oid and refclassid = "
                                                           "'pg_catalog.pg_type'::regclass")
                                                .arg(QLatin1String(catalog)),
                                            oid))
            add(row[0]);
        // A table's columns are recorded against the table, not in pg_depend, when their type is pinned: the
        // column types are read as well.
        if (QLatin1String(catalog) == QLatin1String("pg_catalog.pg_class")) {
            for (const QStringList &row : ofOid(m_connection,
                                                QStringLiteral("select atttypid from pg_catalog.pg_attribute where "
                                                               "attrelid = $oid and attnum > 0 and not attisdropped"),
                                                oid))
                add(row[0]);
        }
    }

    // Columns of t: typtype, typelem, typbasetype, typrelid, schema, name, relkind of typrelid,
    // system flag, typcategory. System types and unknown oids add nothing.
    void add(const QString &oid)
    {
        if (m_seen.contains(oid))
            return;
        m_seen.insert(oid);
        const QStringList t =
            ofOid(m_connection,
                  QStringLiteral("select t.typtype, t.typelem, t.typbasetype, t.typrelid, n.nspname, t.typname, "
                                 "coalesce(c.relkind, ''), case when n.nspname in %1 then 1 else 0 end, "
                                 "t.typcategory from pg_catalog.pg_type t join pg_catalog.pg_namespace n on "
                                 "n.oid = t.typnamespace left join pg_catalog.pg_class c on c.oid = t.typrelid "
                                 "where t.oid = $oid")
                      .arg(systemSchemas),
                  oid)
                .value(0);
        if (t.isEmpty() || t[7] == QLatin1String("1"))
            return;
        // A type from an extension is not written out; the extension's name is recorded once for
        // CREATE EXTENSION IF NOT EXISTS.
        const QString extension = extensionOf(m_connection, "pg_catalog.pg_type", oid);
        if (!extension.isEmpty()) {
            if (!m_extensions.contains(extension))
                m_extensions.append(extension);
            return;
        }
        // An array type (category 'A' with an element) exists along with its element, so the
        // element is added instead.
        if (t[8] == QLatin1String("A") && t[1] != QLatin1String("0")) {
            add(t[1]);
            return;
        }
        const QString name = m_names.qualified(t[4], t[5]);
        // The schema is recorded for any user type reaching this point, including kinds that get
        // no statement below, such as a table's row type.
        m_schemas.insert(t[4]);
        if (t[0] == QLatin1String("e")) {
            const QString labels =
                firstValue(ofOid(m_connection,
                                 QStringLiteral("select string_agg(quote_literal(enumlabel), ', ' order by "
                                                "enumsortorder) from pg_catalog.pg_enum where enumtypid = $oid"),
                                 oid));
            m_text += QStringLiteral("CREATE TYPE %1 AS ENUM (%2);\n").arg(name, labels);
            m_text += commentOn(m_connection, m_names, "pg_type", oid, QStringLiteral("TYPE ") + name);
        } else if (t[0] == QLatin1String("d")) {
            // The base type is added first, so a domain over another user domain or enum follows
            // it. d holds the formatted base type with typmod, the not-null flag, the default and
            // a collation that differs from the base's.
            add(t[2]);
            const QStringList d =
                ofOid(m_connection,
                      QStringLiteral("select format_type(t.typbasetype, t.typtypmod), case when t.typnotnull then 1 "
                                     "else 0 end, t.typdefault, case when t.typcollation <> b.typcollation then "
                                     "(select quote_ident(cn.nspname) || '.' || quote_ident(co.collname) from "
                                     "pg_catalog.pg_collation co join pg_catalog.pg_namespace cn on cn.oid = "
                                     "co.collnamespace where co.oid = t.typcollation) end from pg_catalog.pg_type t "
                                     "join pg_catalog.pg_type b on b.oid = t.typbasetype where t.oid = $oid"),
                      oid)
                    .value(0);
            QString text = QStringLiteral("CREATE DOMAIN %1 AS %2").arg(name, d.value(0));
            if (!d.value(3).isNull())
                text += QStringLiteral(" COLLATE ") + d.value(3);
            if (!d.value(2).isNull())
                text += QStringLiteral(" DEFAULT ") + d.value(2);
            if (d.value(1) == QLatin1String("1"))
                text += QStringLiteral(" NOT NULL");
            // Each named check constraint of the domain is appended in name order, e.g. CONSTRAINT
            // positive CHECK (VALUE > 0).
            for (const QStringList &k : ofOid(m_connection,
                                              QStringLiteral("select conname, pg_get_constraintdef(oid) from "
                                                             "pg_catalog.pg_constraint where contypid = $oid and "
                                                             "contype = 'c' order by conname"),
                                              oid))
                text += QStringLiteral(" CONSTRAINT ") + m_names.quoting.part(k[0]) + u' ' + k[1];
            m_text += text + QStringLiteral(";\n");
            m_text += commentOn(m_connection, m_names, "pg_type", oid, QStringLiteral("DOMAIN ") + name);
        } else if (t[0] == QLatin1String("c") && t[6] == QLatin1String("c")) {
            QStringList fields;
            for (const QStringList &a :
                 ofOid(m_connection,
                       QStringLiteral("select a.attname, format_type(a.atttypid, a.atttypmod), a.atttypid, case when "
                                      "a.attcollation <> t.typcollation then (select quote_ident(cn.nspname) || '.' || "
                                      "quote_ident(co.collname) from pg_catalog.pg_collation co join "
                                      "pg_catalog.pg_namespace cn on cn.oid = co.collnamespace where co.oid = "
                                      "a.attcollation) end from pg_catalog.pg_attribute a join pg_catalog.pg_type t on "
                                      "t.oid = a.atttypid where a.attrelid = $oid and a.attnum > 0 and not "
                                      "a.attisdropped order by a.attnum"),
                       t[3])) {
                add(a[2]);
                fields.append(m_names.quoting.part(a[0]) + u' ' + a[1] +
                              (a[3].isNull() ? QString() : QStringLiteral(" COLLATE ") + a[3]));
            }
            m_text += QStringLiteral("CREATE TYPE %1 AS (%2);\n").arg(name, fields.join(QStringLiteral(", ")));
            m_text += commentOn(m_connection, m_names, "pg_type", oid, QStringLiteral("TYPE ") + name);
        }
    }

    QString text() const { return m_text; }
    QStringList extensions() const { return m_extensions; }
    QSet<QString> schemas() const { return m_schemas; }

private:
    TADOConnection &m_connection;
    const Names &m_names;
    QSet<QString> m_seen;
    QString m_text;
    QStringList m_extensions;
    QSet<QString> m_schemas;
};

// A function or procedure: its CREATE text with its COMMENT ON, and reads, the relation oids it
// depends on, which decide where script places it.
struct Routine
{
    QString oid;
    QString schema;
    QString text;
    QStringList reads; // the relations its definition names
};

struct Token
{
    // Word is an unquoted word, Name a double-quoted identifier, Text a single-quoted literal and
    // Mark any other single character.
    enum Kind : quint8 { Word, Name, Text, Mark } kind;
    qsizetype start;
    qsizetype end;
    // A "(" is recorded at the outer depth and then raises it, and a ")" lowers it first, so both
    // share the depth outside them: in f(a), f and the parentheses are at 0 and a at 1.
    int depth;    // parentheses around it; "(" and its ")" count as outside
    QString word; // a word in lower case, or the mark
};

// The tokens of a definition as the server writes it back: words, "names", 'texts' (E'...' with escapes) and
// marks. The server writes no comments and no dollar quotes there.
QList<Token> tokensOf(const QString &text)
{
    QList<Token> tokens;
    int depth = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        Token::Kind kind = Token::Mark;
        // A single quote right after a word token "e" that ends at the quote opens an E'...'
        // literal, where backslash escapes the next character. A doubled quote stays inside. An
        // unclosed quote runs to the end of the text.
        if (c == u'\'' || c == u'"') {
            const bool escapes =
                c == u'\'' && !tokens.isEmpty() && tokens.back().end == i && tokens.back().word == QLatin1String("e");
            while (end < n) {
                if (escapes && text[end] == u'\\') {
                    end += 2;
                } else if (text[end] == c) {
                    if (end + 1 < n && text[end + 1] == c)
                        end += 2;
                    else {
                        ++end;
                        break;
                    }
                } else {
                    ++end;
                }
            }
            kind = c == u'"' ? Token::Name : Token::Text;
        } else if (c.isLetterOrNumber() || c == u'_') {
            // A word may go on with "$" but not start with it. "1.5" becomes three tokens: 1, "."
            // and 5.
            while (end < n && (text[end].isLetterOrNumber() || text[end] == u'_' || text[end] == u'$'))
                ++end;
            kind = Token::Word;
        }
        // An escape at the very end can step end past n, so it is clamped.
        end = qMin(end, n);
        if (c == u')')
            --depth;
        tokens.append({kind, i, end, depth, kind == Token::Word ? text.mid(i, end - i).toLower() : QString(c)});
        if (c == u'(')
            ++depth;
        i = end;
    }
    return tokens;
}

// The definition with every unnamed column of a select list whose names nobody reads (a later branch of
// UNION, INTERSECT or EXCEPT, a subquery in an expression) named "?column?". The server leaves that name out
// when it writes the definition back, and read again the column would take the name of its cast or function:
// the view would be written back differently.
QString withUnnamedColumns(const QString &definition)
{
    // Scans every SELECT. One whose column names are visible is skipped: a top-level select, or
    // one after FROM, JOIN, LATERAL, AS, MATERIALIZED or a comma in a FROM list. Each remaining
    // select item that has no AS name, is no "*" and is not a plain column reference gets ` AS
    // "?column?"`. For SELECT a FROM t UNION SELECT count(*) FROM u, count(*) becomes count(*) AS
    // "?column?".
    const QList<Token> tokens = tokensOf(definition);
    const auto isWord = [&](qsizetype i, std::initializer_list<const char *> words) {
        if (i < 0 || i >= tokens.size() || tokens[i].kind != Token::Word)
            return false;
        for (const char *word : words) {
            if (tokens[i].word == QLatin1String(word))
                return true;
        }
        return false;
    };
    const auto isMark = [&](qsizetype i, char mark) {
        return i >= 0 && i < tokens.size() && tokens[i].kind == Token::Mark && tokens[i].word == QChar(mark);
    };
    // The clause each depth is in, to tell a subquery in a FROM list from one among the columns.
    QHash<int, QString> clause;
    QList<qsizetype> inserts;
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const Token &token = tokens[k];
        // Entering parentheses clears the clause recorded for the depth inside, so a subquery
        // starts with no clause of its own.
        if (isMark(k, '('))
            clause.remove(token.depth + 1);
        if (isWord(k, {"select", "from", "where", "group", "having", "window", "order", "limit", "offset", "union",
                       "intersect", "except"}))
            clause[token.depth] = token.word;
        if (!isWord(k, {"select"}))
            continue;
        // Steps back over opening parentheses to the token that decides whether this select's
        // names are visible. In FROM a, (SELECT ...) that token is a comma whose depth has the
        // clause "from".
        qsizetype before = k - 1;
        while (isMark(before, '('))
            --before;
        bool visible = before < 0 || isWord(before, {"from", "join", "lateral", "as", "materialized"}) ||
                       (isMark(before, ',') && clause.value(tokens[before].depth) == QLatin1String("from"));
        // After UNION ALL or UNION DISTINCT, the set keyword sits one token further back.
        if (isWord(before, {"all", "distinct"}))
            --before;
        if (isWord(before, {"union", "intersect", "except"}))
            visible = false;
        if (visible)
            continue;
        const int depth = token.depth;
        qsizetype i = k + 1;
        // DISTINCT ON (...) is skipped up to and past its closing parenthesis, so its expressions
        // are not read as select items.
        if (isWord(i, {"distinct"})) {
            ++i;
            if (isWord(i, {"on"}) && isMark(i + 1, '(')) {
                i += 2;
                while (i < tokens.size() && tokens[i].depth > depth)
                    ++i;
                ++i;
            }
        }
        // An item ends where the depth drops below the select's, e.g. at the ")" closing a
        // subquery, or at a comma or clause word on the select's own depth.
        const auto ends = [&](qsizetype at) {
            return at >= tokens.size() || tokens[at].depth < depth ||
                   (tokens[at].depth == depth &&
                    (isMark(at, ',') ||
                     isWord(at, {"from", "where", "group", "having", "window", "order", "limit", "offset", "fetch",
                                 "for", "union", "intersect", "except", "into"})));
        };
        while (i < tokens.size() && tokens[i].depth >= depth) {
            const qsizetype first = i;
            while (!ends(i))
                ++i;
            const qsizetype last = i - 1;
            if (last >= first) {
                // Named when the second-to-last token is AS on the same depth, as in sum(x) AS
                // total.
                const bool named = last - first >= 1 && isWord(last - 1, {"as"}) && tokens[last - 1].depth == depth;
                const bool star = isMark(last, '*');
                // A column of a table keeps its name when it is read again.
                bool column = true;
                // A plain column is an odd-length run alternating names and "." marks, e.g. t.a.
                // Each word must be written in lower case in the definition, must not start with a
                // digit and must not be true, false or null. Anything else, such as 1, 'x' or
                // a::text, is an expression.
                for (qsizetype t = first; t <= last && column; ++t) {
                    const bool part = (t - first) % 2 == 0;
                    column =
                        part
                            ? tokens[t].kind == Token::Name ||
                                  (tokens[t].kind == Token::Word && !tokens[t].word.front().isDigit() &&
                                   definition.mid(tokens[t].start, tokens[t].end - tokens[t].start) == tokens[t].word &&
                                   !isWord(t, {"true", "false", "null"}))
                            : isMark(t, '.');
                }
                column = column && (last - first) % 2 == 0;
                if (!named && !star && !column)
                    inserts.append(tokens[last].end);
            }
            if (!isMark(i, ','))
                break;
            ++i;
        }
    }
    // Outer items are recorded before the subqueries inside them, so offsets arrive out of order.
    // Sorting and inserting from the end keeps every earlier offset valid.
    std::sort(inserts.begin(), inserts.end());
    QString text = definition;
    for (qsizetype i = inserts.size() - 1; i >= 0; --i)
        text.insert(inserts[i], QStringLiteral(" AS \"?column?\""));
    return text;
}

// Every table after the tables it references and its parents; a cycle takes the first left, and its foreign
// keys that point forward are added once every table stands.
QList<TableText> tableOrder(const QList<TableText> &read)
{
    // Tables are keyed by oid and need their referenced tables and parents. Oids of tables outside
    // the script do not count in ReadyOrder.
    QStringList keys;
    QList<QStringList> needs;
    for (const TableText &t : read) {
        keys.append(t.relation.oid);
        needs.append(t.references);
    }
    QList<TableText> ordered;
    for (const qsizetype i : DdlScript::ReadyOrder(keys, needs))
        ordered.append(read[i]);
    return ordered;
}

} // namespace

// Objects missing from the catalogue, objects of an extension and duplicates are skipped. Errors
// from the queries pass to the caller.
QString PostgresSchemaScript::script(TADOConnection &connection, const DdlScript::Objects &objects)
{
    const Names names{SqlNames::of(&connection)};
    TypeWriter types(connection, names);
    QSet<QString> schemas;

    // Types the user ticked, then those the tables and routines name.
    for (const DdlScript::Listed &type : objects.types) {
        // A ticked type that is found by schema and name is added with what it is built on; one
        // not found is skipped.
        const QString oid = firstValue(TableColumns::rows(
            connection,
            QStringLiteral("select t.oid from pg_catalog.pg_type t join pg_catalog.pg_namespace n on n.oid = "
                           "t.typnamespace where n.nspname = ? and t.typname = ?"),
            {type.owner, type.name}));
        if (!oid.isEmpty())
            types.add(oid);
    }

    QList<TableText> read;
    QSet<QString> tableOids;
    for (const QString &typed : objects.tables) {
        const PgRelation relation = relationOf(connection, typed);
        // Views and materialized views listed among tables are left to the view list. Unresolved
        // names, repeats and extension tables are skipped.
        if (relation.oid.isEmpty() || relation.kind == QLatin1String("v") || relation.kind == QLatin1String("m") ||
            tableOids.contains(relation.oid) || !extensionOf(connection, "pg_catalog.pg_class", relation.oid).isEmpty())
            continue;
        // Types a table names are added before it is read, so TypeWriter writes them ahead of
        // every table.
        types.addUsedBy("pg_catalog.pg_class", relation.oid);
        read.append(readTable(connection, names, relation));
        tableOids.insert(relation.oid);
        schemas.insert(relation.owner);
    }

    QList<PgRelation> viewRelations;
    QSet<QString> viewOids;
    for (const QString &typed : objects.views) {
        const PgRelation relation = relationOf(connection, typed);
        // Only relations of kind 'v' or 'm' are taken; a table listed among views, or a name that
        // did not resolve, is dropped.
        if ((relation.kind == QLatin1String("v") || relation.kind == QLatin1String("m")) &&
            !viewOids.contains(relation.oid) &&
            extensionOf(connection, "pg_catalog.pg_class", relation.oid).isEmpty()) {
            viewRelations.append(relation);
            viewOids.insert(relation.oid);
            schemas.insert(relation.owner);
        }
    }

    // Routines whose definition names a table or view (a row type, a body in SQL) wait for it; the others come
    // before the tables, whose defaults and checks may call them.
    QList<Routine> early, afterTables, afterViews;
    for (const QList<DdlScript::Listed> *group : {&objects.functions, &objects.procedures}) {
        for (const DdlScript::Listed &listed : *group) {
            // The listed name is either proname with its argument types, e.g. f(integer), or a
            // bare proname. The ordering puts a full signature match ahead of a bare-name match,
            // and limit 1 keeps a single routine.
            const QString oid = firstValue(TableColumns::rows(
                connection,
                QStringLiteral("select p.oid from pg_catalog.pg_proc p join pg_catalog.pg_namespace n on n.oid = "
                               "p.pronamespace where n.nspname = ? and (p.proname || '(' || "
                               "pg_catalog.oidvectortypes(p.proargtypes) || ')' = ? or p.proname = ?) "
                               "order by case when p.proname = ? then 1 else 0 end limit 1"),
                {listed.owner, listed.name, listed.name, listed.name}));
            if (oid.isEmpty() || !extensionOf(connection, "pg_catalog.pg_proc", oid).isEmpty())
                continue;
            types.addUsedBy("pg_catalog.pg_proc", oid);
            Routine routine;
            routine.oid = oid;
            routine.schema = listed.owner;
            // pg_get_functiondef gives the full CREATE OR REPLACE statement without a trailing
            // semicolon, so ";" is appended.
            QString definition =
                firstValue(ofOid(connection, QStringLiteral("select pg_get_functiondef($oid)"), oid)).trimmed();
            routine.text = definition + QStringLiteral(";\n");
            // Gives PROCEDURE or FUNCTION by prokind 'p', and the quoted name with its identity
            // arguments, which COMMENT ON needs to pick one overload.
            const QStringList identity =
                ofOid(connection,
                      QStringLiteral("select case when p.prokind = 'p' then 'PROCEDURE' else 'FUNCTION' end, "
                                     "quote_ident(n.nspname) || '.' || quote_ident(p.proname) || '(' || "
                                     "pg_get_function_identity_arguments(p.oid) || ')' from pg_catalog.pg_proc p "
                                     "join pg_catalog.pg_namespace n on n.oid = p.pronamespace where p.oid = $oid"),
                      oid)
                    .value(0);
            routine.text += commentOn(connection, names, "pg_proc", oid, identity.value(0) + u' ' + identity.value(1));
            // Relations the routine depends on directly, and relations whose row type it uses
            // (typrelid not 0) mapped to that relation's oid.
            for (const QStringList &row :
                 ofOid(connection,
                       QStringLiteral("select distinct coalesce(nullif(t.typrelid, 0), d.refobjid) from "
                                      "pg_catalog.pg_depend d left join pg_catalog.pg_type t on d.refclassid = "
                                      "'pg_catalog.pg_type'::regclass and t.oid = d.refobjid where d.classid = "
                                      "'pg_catalog.pg_proc'::regclass and d.objid = $oid and (d.refclassid = "
                                      "'pg_catalog.pg_class'::regclass or t.typrelid <> 0)"),
                       oid))
                routine.reads.append(row[0]);
            schemas.insert(listed.owner);
            // A routine reading any chosen view waits for the views even if it also reads tables.
            // One reading only chosen tables follows the tables. The rest, including those reading
            // relations outside the script, go first.
            bool readsView = false, readsTable = false;
            for (const QString &relation : std::as_const(routine.reads)) {
                readsView = readsView || viewOids.contains(relation);
                readsTable = readsTable || tableOids.contains(relation);
            }
            (readsView ? afterViews : readsTable ? afterTables : early).append(routine);
        }
    }

    QString text;
    schemas.unite(types.schemas());
    // Schemas are sorted so the script comes out the same each time. public gets no CREATE SCHEMA
    // statement.
    QStringList schemaList(schemas.begin(), schemas.end());
    schemaList.sort();
    for (const QString &schema : std::as_const(schemaList)) {
        if (schema != QLatin1String("public"))
            text += QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1;\n").arg(names.quoting.part(schema));
    }
    for (const QString &extension : types.extensions())
        text += QStringLiteral("CREATE EXTENSION IF NOT EXISTS %1;\n").arg(names.quoting.part(extension));
    if (!text.isEmpty())
        text += u'\n';
    if (!types.text().isEmpty())
        text += types.text() + u'\n';

    // Bodies are checked when they run: a routine may call routines and read tables made after it.
    const bool routines = !early.isEmpty() || !afterTables.isEmpty() || !afterViews.isEmpty();
    // With body checks off, creating a SQL-language routine does not resolve what its body names.
    // The setting is turned back by the RESET after the last routine group.
    if (routines)
        text += QStringLiteral("SET check_function_bodies = false;\n\n");
    for (const Routine &routine : std::as_const(early))
        text += routine.text + u'\n';

    // made holds the oids of tables already written, which decides whether a foreign key can be
    // inline.
    QSet<QString> made;
    QString laterKeys;
    for (TableText &t : tableOrder(read)) {
        const QString table = names.qualified(t.relation.owner, t.relation.name);
        // A key goes inline when it points at this table, at a table already made, or at a table
        // outside the script. Otherwise it becomes an ALTER TABLE after all tables. For A and B
        // referencing each other, A comes first with its key deferred, and B carries its key
        // inline.
        for (const auto &[target, clause] : std::as_const(t.foreignKeys)) {
            if (target == t.relation.oid || made.contains(target) || !tableOids.contains(target))
                t.body.append(clause);
            else
                laterKeys += QStringLiteral("ALTER TABLE %1 ADD %2;\n").arg(table, clause);
        }
        made.insert(t.relation.oid);
        text += t.sequences + t.head;
        // A partition with no own columns or constraints leaves out the column list; any other
        // table with an empty body gets " ()".
        if (!t.partition || !t.body.isEmpty())
            text += t.body.isEmpty()
                        ? QStringLiteral(" ()")
                        : QStringLiteral(" (\n    ") + t.body.join(QStringLiteral(",\n    ")) + QStringLiteral("\n)");
        text += t.tail + QStringLiteral(";\n") + t.after + u'\n';
    }
    if (!laterKeys.isEmpty())
        text += laterKeys + u'\n';
    for (const Routine &routine : std::as_const(afterTables))
        text += routine.text + u'\n';

    // Each view after the views it reads; among those ready, in the order they were made.
    std::sort(viewRelations.begin(), viewRelations.end(),
              [](const PgRelation &a, const PgRelation &b) { return a.oid.toLongLong() < b.oid.toLongLong(); });
    QStringList viewKeys;
    QList<QStringList> viewReads;
    for (const PgRelation &view : std::as_const(viewRelations)) {
        viewKeys.append(view.oid);
        QStringList reads;
        // Relations the view's rewrite rule depends on, the view itself excluded. Oids of
        // relations that are not chosen views do not count in ReadyOrder.
        for (const QStringList &row : ofRelation(
                 connection,
                 QStringLiteral("select distinct d.refobjid from pg_catalog.pg_rewrite r join pg_catalog.pg_depend d "
                                "on d.classid = 'pg_catalog.pg_rewrite'::regclass and d.objid = r.oid where "
                                "r.ev_class = $rel and d.refclassid = 'pg_catalog.pg_class'::regclass and "
                                "d.refobjid <> r.ev_class"),
                 view))
            reads.append(row[0]);
        viewReads.append(reads);
    }
    for (const qsizetype i : DdlScript::ReadyOrder(viewKeys, viewReads)) {
        const PgRelation &view = viewRelations[i];
        // Fields: the pretty-printed definition, reloptions except check_option, and the
        // check_option value upper-cased. substr from 14 skips the 13 characters of
        // "check_option=", so check_option=local gives LOCAL.
        const QStringList shape =
            ofRelation(connection,
                       QStringLiteral("select pg_get_viewdef($rel, true), array_to_string(array(select o from "
                                      "unnest(c.reloptions) o where o not like 'check\\_option=%'), ', '), (select "
                                      "upper(substr(o, 14)) from unnest(c.reloptions) o where o like "
                                      "'check\\_option=%') from pg_catalog.pg_class c where c.oid = $rel"),
                       view)
                .value(0);
        QString definition = shape.value(0).trimmed();
        // The definition's own trailing ";" is dropped, since WITH CHECK OPTION and the script's
        // ";" come after it.
        if (definition.endsWith(u';'))
            definition.chop(1);
        // Adds explicit "?column?" names where the text would otherwise be read back with
        // different column names.
        definition = withUnnamedColumns(definition);
        const bool materialized = view.kind == QLatin1String("m");
        const QString kind = materialized ? QStringLiteral("MATERIALIZED VIEW") : QStringLiteral("VIEW");
        const QString name = names.qualified(view.owner, view.name);
        text += QStringLiteral("CREATE %1 %2").arg(kind, name);
        if (!shape.value(1).isEmpty())
            text += QStringLiteral(" WITH (") + shape.value(1) + u')';
        text += QStringLiteral(" AS\n") + definition;
        if (!shape.value(2).isEmpty())
            text += QStringLiteral("\n  WITH %1 CHECK OPTION").arg(shape.value(2));
        text += QStringLiteral(";\n");
        // A materialized view's indexes follow it directly; a plain view has none.
        if (materialized)
            text += indexesOf(connection, view);
        text += commentOn(connection, names, "pg_class", view.oid, kind + u' ' + name);
        text += u'\n';
    }
    for (const Routine &routine : std::as_const(afterViews))
        text += routine.text + u'\n';
    if (routines)
        text += QStringLiteral("RESET check_function_bodies;\n\n");

    // A partition's copy of its parent's trigger is made with the partition.
    for (const DdlScript::Listed &trigger : objects.triggers) {
        // A trigger matches by schema, name and table, where an empty table matches any. Internal
        // triggers, such as those behind foreign keys, and partition clones (tgparentid not 0) are
        // skipped. Several rows come out in table-name order.
        for (const QStringList &row : TableColumns::rows(
                 connection,
                 QStringLiteral("select pg_get_triggerdef(t.oid) from pg_catalog.pg_trigger t join pg_catalog.pg_class "
                                "c on c.oid = t.tgrelid join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
                                "where n.nspname = ? and t.tgname = ? and (c.relname = ? or ? = '') and not "
                                "t.tgisinternal and t.tgparentid = 0 order by c.relname"),
                 {trigger.owner, trigger.name, trigger.table, trigger.table}))
            text += row[0] + QStringLiteral(";\n");
    }
    return text;
}
