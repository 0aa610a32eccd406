/*
 * Keeps rules in a vector of owned pointers, in insertion order, with a name-to-position hash
 * beside it, so a look-up by name goes through the hash and then through GetRule's range check.
 * Every change to the vector has to leave the hash pointing at the right positions. reindex
 * rebuilds the hash from the vector and keeps the first position of each name.
 */
#include "foundation/settings/RuleList.h"

RuleList::RuleList() = default;

RuleList::~RuleList() = default;

Rule *RuleList::AddRule(const QString &ruleName)
{
    if (RuleExists(ruleName))
        return nullptr;
    auto rule = std::make_unique<Rule>(ruleName);
    rule->m_owner = this;
    // The new position is the size taken before push_back; with three rules held, the new rule
    // gets index 3.
    m_index.insert(ruleName, int(m_rules.size()));
    m_rules.push_back(std::move(rule));
    return m_rules.back().get();
}

void RuleList::ClearRules()
{
    m_rules.clear();
    m_index.clear();
}

Rule *RuleList::GetRule(int ruleNum) const
{
    if (ruleNum < 0 || ruleNum >= RulesCount())
        return nullptr;
    return m_rules[ruleNum].get();
}

Rule *RuleList::GetRule(const QString &ruleName) const
{
    return GetRule(IndexofRule(ruleName));
}

int RuleList::IndexofRule(const QString &ruleName) const
{
    return m_index.value(ruleName, -1);
}

bool RuleList::RuleExists(const QString &ruleName) const
{
    return IndexofRule(ruleName) >= 0;
}

QString RuleList::GetValue(const QString &ruleName, const QString &paramName) const
{
    const Rule *rule = GetRule(ruleName);
    const Parameter *parameter = rule ? rule->GetParameter(paramName) : nullptr;
    return parameter ? parameter->GetValue() : QString();
}

void RuleList::SetValue(const QString &ruleName, const QString &paramName, const QString &newValue)
{
    Rule *rule = GetRule(ruleName);
    if (!rule)
        rule = AddRule(ruleName);
    rule->AddParameter(paramName)->SetValue(newValue);
}

void RuleList::reindex()
{
    QHash<QString, int> first;
    for (int i = 0; i < RulesCount(); ++i) {
        if (!first.contains(m_rules[i]->m_name))
            first.insert(m_rules[i]->m_name, i);
    }
    m_index = std::move(first);
}
