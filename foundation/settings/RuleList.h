#pragma once

#include "foundation/settings/Rule.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// An ordered list of named rules, each holding named text parameters. Look-ups go through hash indexes, so they
// cost the same however many entries are held; the first entry of a name wins and order is insertion order.
class RuleList
{
public:
    RuleList();
    ~RuleList();
    RuleList(const RuleList &) = delete;
    RuleList &operator=(const RuleList &) = delete;

    // A new empty rule appended; nullptr when a rule of that name exists already.
    Rule *AddRule(const QString &ruleName);
    void ClearRules();
    Rule *GetRule(int ruleNum) const;
    Rule *GetRule(const QString &ruleName) const;
    int IndexofRule(const QString &ruleName) const;
    bool RuleExists(const QString &ruleName) const;
    int RulesCount() const { return int(m_rules.size()); }

    // Empty text when the rule or the parameter is absent.
    QString GetValue(const QString &ruleName, const QString &paramName) const;
    // Creates the rule and the parameter when missing.
    void SetValue(const QString &ruleName, const QString &paramName, const QString &newValue);

private:
    friend class Rule;
    void reindex();

    std::vector<std::unique_ptr<Rule>> m_rules;
    QHash<QString, int> m_index;
};
