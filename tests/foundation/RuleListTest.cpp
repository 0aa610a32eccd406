/*
 * Checks RuleList and Rule lookups. Rules and parameters keep insertion order, are found by
 * case-sensitive name, and indexing outside the range gives nullptr. Lookups follow each object's
 * current name, so renaming through SetName changes what a name finds and frees the old name.
 */
#include "foundation/settings/RuleList.h"

#include <gtest/gtest.h>

namespace {

TEST(RuleListTest, RulesAreFoundByExactNameInInsertionOrder)
{
    RuleList list;
    Rule *first = list.AddRule("var");
    ASSERT_NE(first, nullptr);
    // Adding a name that already exists returns nullptr, while a name differing only in case makes
    // a new rule.
    EXPECT_EQ(list.AddRule("var"), nullptr);
    Rule *second = list.AddRule("Var");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(list.RulesCount(), 2);
    EXPECT_EQ(list.GetRule(0), first);
    EXPECT_EQ(list.GetRule(1), second);
    EXPECT_EQ(list.GetRule(2), nullptr);
    EXPECT_EQ(list.GetRule(-1), nullptr);
    EXPECT_EQ(list.GetRule("Var"), second);
    EXPECT_EQ(list.GetRule("VAR"), nullptr);
    EXPECT_EQ(list.IndexofRule("missing"), -1);
    EXPECT_TRUE(list.RuleExists("var"));
    list.ClearRules();
    EXPECT_EQ(list.RulesCount(), 0);
    EXPECT_FALSE(list.RuleExists("var"));
}

TEST(RuleListTest, ValuesAreEmptyWhenAbsentAndSetValueCreates)
{
    RuleList list;
    // GetValue gives empty text for a missing rule or parameter. SetValue creates both as needed
    // and overwrites an existing parameter, so r ends with two parameters.
    EXPECT_EQ(list.GetValue("r", "p"), "");
    list.SetValue("r", "p", "1");
    list.SetValue("r", "q", "2");
    list.SetValue("r", "p", "3");
    EXPECT_EQ(list.GetValue("r", "p"), "3");
    EXPECT_EQ(list.GetValue("r", "P"), "");
    EXPECT_EQ(list.GetRule("r")->ParametersCount(), 2);
}

TEST(RuleListTest, ParametersKeepOrderAndTheFirstOfANameWins)
{
    Rule rule("var");
    Parameter *a = rule.AddParameter("a");
    Parameter *b = rule.AddParameter("b");
    // Unlike AddRule, AddParameter with an existing name returns the parameter already there.
    EXPECT_EQ(rule.AddParameter("a"), a);
    EXPECT_EQ(rule.GetParameter(0), a);
    EXPECT_EQ(rule.GetParameter(5), nullptr);
    EXPECT_EQ(rule.IndexofParameter("b"), 1);
    EXPECT_FALSE(rule.ParameterExists("A"));

    b->SetName("a"); // two parameters named "a": the earlier one stays the one found
    EXPECT_EQ(rule.GetParameter("a"), a);
    EXPECT_FALSE(rule.ParameterExists("b"));
    a->SetName("z");
    // After a is renamed to z, b is the only parameter named "a" and is the one found.
    EXPECT_EQ(rule.GetParameter("a"), b);
    EXPECT_EQ(rule.GetParameter("z"), a);

    rule.ClearParameters();
    EXPECT_EQ(rule.ParametersCount(), 0);
    EXPECT_EQ(rule.GetParameter("z"), nullptr);
}

TEST(RuleListTest, RenamedRulesAreFoundByTheirNewName)
{
    RuleList list;
    Rule *rule = list.AddRule("old");
    rule->SetName("new");
    EXPECT_EQ(list.GetRule("new"), rule);
    EXPECT_FALSE(list.RuleExists("old"));
    // The old name can be added again once the rule has been renamed.
    EXPECT_NE(list.AddRule("old"), nullptr);
}

} // namespace
