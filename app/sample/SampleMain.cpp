// Gives a first start something to open: when no connection is stored yet, makes a small SQLite database of
// related tables in the data folder's "data" folder and stores the connection "Sample" to it.
#include "connections/ConnectionStore.h"
#include "connections/schema/SchemaFile.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/DataEntry.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <exception>

namespace {

const char *const sampleSql[] = {
    "create table customers (id integer primary key, name varchar(60) not null, city varchar(40))",
    "create table products (id integer primary key, title varchar(80) not null, price numeric(10,2))",
    "create table orders (id integer primary key, customer_id integer not null references customers(id), "
    "ordered date)",
    "create table order_items (order_id integer not null references orders(id), "
    "product_id integer not null references products(id), quantity integer not null, "
    "primary key (order_id, product_id))",
    "create view order_totals as select o.id, c.name, sum(i.quantity * p.price) as total from orders o "
    "join customers c on c.id = o.customer_id join order_items i on i.order_id = o.id "
    "join products p on p.id = i.product_id group by o.id, c.name",
    "create index orders_by_customer on orders (customer_id)",
    "insert into customers values (1, 'Ada Lovelace', 'London'), (2, 'Alan Turing', 'Manchester'), "
    "(3, 'Grace Hopper', 'New York')",
    "insert into products values (1, 'Keyboard', 24.90), (2, 'Monitor', 189.00), (3, 'Cable', 4.50)",
    "insert into orders values (1, 1, '2024-01-15'), (2, 2, '2024-02-03'), (3, 1, '2024-03-21')",
    "insert into order_items values (1, 1, 1), (1, 3, 2), (2, 2, 2), (3, 3, 5)",
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tevrandi"));
    try {
        // The detected portable mode is set as the mode in effect before any folder below is
        // looked up.
        DataDir::SetPortableMode(DataDir::IsPortableMode());
        SchemaFile::installShipped();
        QStringList names;
        // Any stored connection, whether the user's or an earlier sample's, means the first start
        // is past, so the program returns 0 and makes nothing.
        ListConnections(names);
        if (!names.isEmpty())
            return 0;
        // The trailing separator lets "sample.db" be appended straight to the folder below.
        const QString folder =
            DataDir::AddTrailingBackslash(DataDir::FindEntry(DataDir::GetDataDir(), DataEntry::Data));
        // The thrown error goes to the handler at the end, which prints it and returns 1.
        if (!DataDir::ForceFolder(folder))
            throw std::runtime_error("cannot create the folder " + folder.toStdString());
        const QString file = folder + QStringLiteral("sample.db");
        // A file left from an earlier sample that is no longer stored is made again from scratch.
        QFile::remove(file);
        // The connection is stored before the database is touched, because the open below reads
        // its connection string back by the name "Sample".
        SaveConnection(QStringLiteral("Sample"), file, QString(), QString(),
                       QStringLiteral("SQLite3 ODBC Driver (SQLite3)"), 2, QStringLiteral("SQLITE.scm"), QString(),
                       false, QString(), QStringLiteral("Sample database: customers, products and their orders"));
        TADOConnection connection;
        connection.setConnectionString(GetConnectionString(QStringLiteral("Sample")));
        connection.open();
        TADOQuery query;
        query.setConnection(&connection);
        // One ExecSQL per array entry, in array order: customers and products come before the
        // orders and items that name their ids, and the view and index come after their tables.
        // Worked through the view, order 1 totals 1 × 24.90 + 2 × 4.50 = 33.90.
        for (const char *sql : sampleSql) {
            query.setSql(QString::fromLatin1(sql));
            query.ExecSQL();
        }
        // "Last" is set only after every statement has run.
        Cfg::SetString(QStringLiteral("Last"), QStringLiteral("Sample"));
        std::printf("Stored the connection \"Sample\" to %s\n", qPrintable(file));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "The sample database could not be made: %s\n", e.what());
        DeleteConnection(QStringLiteral("Sample"));
        return 1;
    }
    return 0;
}
