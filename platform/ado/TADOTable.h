#pragma once

#include "platform/ado/TCustomADODataSet.h"

// Every row of one table. The command text is the qualified table name, quoted part by part where needed. A sort
// is the statement's ORDER BY, so that rows come in the order the engine gives them (its collation, exact decimals).
class TADOTable : public TCustomADODataSet
{
    Q_OBJECT

public:
    using TCustomADODataSet::TCustomADODataSet;

    QString tableName() const { return m_tableName; }
    // Closes an open table first.
    void setTableName(const QString &name);
    // The quoted qualified name (quoted with the connection's rules once it is connected).
    QString commandText() const;

protected:
    std::vector<ColumnData> fetchResult() override;
    bool sortsInStatement() const override { return true; }

private:
    QString m_tableName;
};
