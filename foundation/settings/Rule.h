#pragma once

#include "foundation/settings/Parameter.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class RuleList;

// A named rule holding parameters in insertion order, looked up by exact name through a hash index.
class Rule
{
public:
    explicit Rule(const QString &ruleName);
    ~Rule();
    Rule(const Rule &) = delete;
    Rule &operator=(const Rule &) = delete;

    // The existing parameter of that name, else a new one with an empty value appended.
    Parameter *AddParameter(const QString &parameterName);
    void ClearParameters();
    Parameter *GetParameter(int paramNum) const;
    Parameter *GetParameter(const QString &paramName) const;
    int IndexofParameter(const QString &parameterName) const;
    bool ParameterExists(const QString &parameterName) const;
    int ParametersCount() const { return int(m_parameters.size()); }

    QString GetName() const { return m_name; }
    void SetName(const QString &newName);

private:
    friend class Parameter;
    friend class RuleList;
    void reindex();

    QString m_name;
    std::vector<std::unique_ptr<Parameter>> m_parameters;
    QHash<QString, int> m_index; // name -> first position with that name
    RuleList *m_owner = nullptr;
};
