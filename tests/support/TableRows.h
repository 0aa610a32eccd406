#pragma once

#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"

#include <QStringList>

// Every row of a table as a separate connection reads it: values joined by "|", NULL as "<null>", rows sorted.
inline QStringList tableRows(const QString &connectionString, const QString &table)
{
    TADOConnection reader;
    reader.setConnectionString(connectionString);
    reader.open();
    TADOQuery query;
    query.setConnection(&reader);
    query.setSql("select * from " + table);
    query.open();
    QStringList all;
    for (query.first(); !query.eof(); query.next()) {
        QStringList values;
        for (int i = 0; i < query.fieldCount(); ++i)
            values << (query.fields(i)->isNull() ? QString("<null>") : query.fields(i)->asString());
        all << values.join('|');
    }
    all.sort();
    return all;
}
