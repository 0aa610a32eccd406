/*
 * Owns a rule's parameters in insertion order, with a hash from each name to the first position
 * holding it. Each new Parameter gets this rule as owner, so renaming it calls reindex; renaming
 * the rule asks its RuleList to reindex.
 */
#include "foundation/settings/Rule.h"

#include "foundation/settings/RuleList.h"

Rule::Rule(const QString &ruleName)
    : m_name(ruleName)
{}

Rule::~Rule() = default;

Parameter *Rule::AddParameter(const QString &parameterName)
{
    if (Parameter *existing = GetParameter(parameterName))
        return existing;
    auto parameter = std::make_unique<Parameter>(parameterName);
    parameter->m_owner = this;
    // The size before the push is the new parameter's position.
    m_index.insert(parameterName, int(m_parameters.size()));
    m_parameters.push_back(std::move(parameter));
    return m_parameters.back().get();
}

void Rule::ClearParameters()
{
    // Parameters are owned here, so pointers handed out earlier point to destroyed objects after
    // this.
    m_parameters.clear();
    m_index.clear();
}

Parameter *Rule::GetParameter(int paramNum) const
{
    if (paramNum < 0 || paramNum >= ParametersCount())
        return nullptr;
    return m_parameters[paramNum].get();
}

Parameter *Rule::GetParameter(const QString &paramName) const
{
    // An unknown name gives -1, which the range check turns into nullptr.
    return GetParameter(IndexofParameter(paramName));
}

int Rule::IndexofParameter(const QString &parameterName) const
{
    return m_index.value(parameterName, -1);
}

bool Rule::ParameterExists(const QString &parameterName) const
{
    return IndexofParameter(parameterName) >= 0;
}

void Rule::SetName(const QString &newName)
{
    m_name = newName;
    if (m_owner)
        m_owner->reindex();
}

void Rule::reindex()
{
    // A rename is rare; rebuilding keeps "first of a name wins" without tracking duplicates.
    QHash<QString, int> first;
    for (int i = 0; i < ParametersCount(); ++i) {
        if (!first.contains(m_parameters[i]->m_name))
            first.insert(m_parameters[i]->m_name, i);
    }
    m_index = std::move(first);
}
