/*
 * Declares a dataset whose rows come either from a command text run with its parameter list, or,
 * with TADOConnection as its friend, from the schema columns that OpenSchema builds and hands over
 * directly.
 */
#pragma once

#include "platform/ado/TCustomADODataSet.h"
#include "platform/ado/TParameters.h"

// A dataset on a command text, and the target of TADOConnection::OpenSchema.
class TADODataSet : public TCustomADODataSet
{
    Q_OBJECT
    friend class TADOConnection;

public:
    using TCustomADODataSet::TCustomADODataSet;

    QString commandText() const { return m_commandText; }
    void setCommandText(const QString &text);
    TParameters &parameters() { return m_parameters; }

protected:
    std::vector<ColumnData> fetchResult() override;
    QString statementText() const override { return m_commandText; }

private:
    QString m_commandText;
    TParameters m_parameters;
};
