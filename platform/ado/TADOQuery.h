#pragma once

#include "platform/ado/TCustomADODataSet.h"
#include "platform/ado/TParameters.h"

enum class TLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };

// A query: its SQL text is sent unchanged with the parameter list bound in order to the "?" markers.
class TADOQuery : public TCustomADODataSet
{
    Q_OBJECT

public:
    using TCustomADODataSet::TCustomADODataSet;

    QString sql() const { return m_sql; }
    // Closes an open query first.
    void setSql(const QString &sql);
    TParameters &parameters() { return m_parameters; }
    const TParameters &parameters() const { return m_parameters; }

    // ltReadOnly marks a query that only reads; the driver may then take no locks.
    TLockType lockType() const { return m_lockType; }
    void setLockType(TLockType lockType) { m_lockType = lockType; }

    // Which result set of the text the query shows when opened: a procedure may select several times, and each
    // of its results opens again as itself. 0, the first, unless set.
    int resultIndex() const { return m_resultIndex; }
    void setResultIndex(int index) { m_resultIndex = index; }

    // Runs a statement that returns no rows; returns the rows affected. Results it returns are dropped.
    qint64 ExecSQL();

    // Runs text with parameters on a connection and returns its result set of that index, the first unless said
    // (for datasets of this layer).
    static std::vector<ColumnData> run(TADOConnection &connection, const QString &sql, const TParameters *parameters,
                                       bool readOnly, int resultIndex = 0);

protected:
    std::vector<ColumnData> fetchResult() override;
    QString statementText() const override { return m_sql; }

private:
    QString m_sql;
    TParameters m_parameters;
    TLockType m_lockType = TLockType::ltOptimistic;
    int m_resultIndex = 0;
};
