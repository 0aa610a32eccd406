/*
 * Tests the constraint wizard at three levels: KeyStatements::Statement turning one Choice into
 * one alter table command, NameProposal suggesting a constraint name, and TWzdKey walked page by
 * page with mouse clicks. The parametrised suites fill a Choice with fixed values and compare the
 * exact text, spaces included. The flow fixture swaps ObjectDialog's output for a lambda that
 * collects each statement the wizard sends, and puts the previous output back in TearDown, so the
 * statements stay in the test.
 */
#include "connections/dialogs/ObjectDialog.h"
#include "connections/wizards/KeyStatements.h"
#include "connections/wizards/TWzdKey.h"

#include "foundation/controls/TGradient.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using K = KeyStatements;

// One row of the statement table: the gtest name, the operation and kind set on the Choice, and
// the exact text Statement must return.
struct KeyCase
{
    const char *name;
    K::Operation operation;
    K::Constraint constraint;
    QString expected;
};

class ConstraintStatementTest : public testing::TestWithParam<KeyCase>
{
};

// Every field is filled for every row, so the expected texts show which fields each kind reads:
// only Foreign uses refTable and refField, and only Check uses check.
TEST_P(ConstraintStatementTest, BuildsOneAlterTable)
{
    K::Choice c;
    c.operation = GetParam().operation;
    c.constraint = GetParam().constraint;
    c.mainTable = "orders";
    c.field = "customer_id";
    c.refTable = "customers";
    c.refField = "id";
    c.check = "total > 0";
    c.keyName = "K1";
    EXPECT_EQ(K::Statement(c), GetParam().expected);
}

// The drop rows expect only the key name after drop constraint, although all other fields are set.
// The foreign and drop-foreign rows expect a second space after add or drop and a trailing space,
// and EXPECT_EQ compares them character by character.
const KeyCase keyCases[] = {
    {"AddPrimary", K::Operation::Create, K::Constraint::Primary,
     "alter table orders add constraint K1 PRIMARY KEY (customer_id)"},
    {"AddForeign", K::Operation::Create, K::Constraint::Foreign,
     "alter table orders add  constraint K1 FOREIGN KEY (customer_id) REFERENCES customers (id) "},
    {"AddUnique", K::Operation::Create, K::Constraint::Unique,
     "alter table orders add constraint K1 UNIQUE (customer_id)"},
    {"AddCheck", K::Operation::Create, K::Constraint::Check, "alter table orders add constraint K1 CHECK (total > 0)"},
    {"DropForeign", K::Operation::Drop, K::Constraint::Foreign, "alter table orders drop  constraint K1 "},
    {"DropPrimary", K::Operation::Drop, K::Constraint::Primary, "alter table orders drop constraint K1"},
};

// The lambda names each instance after its row, e.g.
// Wizard/ConstraintStatementTest.BuildsOneAlterTable/AddForeign.
INSTANTIATE_TEST_SUITE_P(Wizard, ConstraintStatementTest, testing::ValuesIn(keyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A Choice left at its defaults gives a Create of a PRIMARY KEY. The table, the key name and each
// comma-separated field are quoted separately: in "a, b c" the field a stays bare and "b c" gets
// quotes.
TEST(ConstraintStatement, QuotesNamesThatNeedIt)
{
    K::Choice c;
    c.mainTable = "my orders";
    c.field = "a, b c";
    c.keyName = "pk;x";
    EXPECT_EQ(K::Statement(c), "alter table \"my orders\" add constraint \"pk;x\" PRIMARY KEY (a, \"b c\")");
}

struct ProposalCase
{
    const char *name;
    QList<K::Constraint> sequence;
    QString expected;
};

class ConstraintNameTest : public testing::TestWithParam<ProposalCase>
{
};

// One NameProposal serves the whole sequence, so the last name can depend on earlier calls, and
// only that last name is checked.
TEST_P(ConstraintNameTest, ProposesPrefixTableAndSuffix)
{
    K::NameProposal proposal;
    K::Choice c;
    c.mainTable = "T";
    c.field = "ID";
    c.refField = "PID";
    QString name;
    for (K::Constraint kind : GetParam().sequence) {
        c.constraint = kind;
        name = proposal.propose(c);
    }
    EXPECT_EQ(name, GetParam().expected);
}

// The suffix comes from field for Primary and from refField for Foreign. Unique as the first call
// has an empty suffix, and Check after Foreign keeps the PID suffix of the call before.
const ProposalCase proposalCases[] = {
    {"PrimaryKey", {K::Constraint::Primary}, "PK_T_ID"},
    {"ForeignKey", {K::Constraint::Foreign}, "FK_T_PID"},
    {"UniqueFirstHasNoSuffix", {K::Constraint::Unique}, "UNQ_T_"},
    {"CheckKeepsLastSuffix", {K::Constraint::Foreign, K::Constraint::Check}, "CHK_T_PID"},
};

INSTANTIATE_TEST_SUITE_P(Wizard, ConstraintNameTest, testing::ValuesIn(proposalCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Only the last part of a qualified table is used, and a dot inside quotes does not split it.
// Quotes are dropped, and spaces and commas each become an underscore: "a, b" gives a__b.
TEST(ConstraintName, IsOneIdentifierForQualifiedAndQuotedTables)
{
    const struct
    {
        const char *table;
        const char *field;
        K::Constraint kind;
        const char *expected;
    } cases[] = {
        {"public.base", "id", K::Constraint::Unique, "UNQ_base_"},
        {"\"Base Tbl\"", "id", K::Constraint::Unique, "UNQ_Base_Tbl_"},
        {"shop.\"Order Lines\"", "line no", K::Constraint::Primary, "PK_Order_Lines_line_no"},
        {"\"my.schema\".orders", "a, b", K::Constraint::Primary, "PK_orders_a__b"},
    };
    for (const auto &c : cases) {
        // A fresh proposal for each row, so no suffix carries over from the row before.
        K::NameProposal proposal;
        K::Choice choice;
        choice.mainTable = c.table;
        choice.field = c.field;
        choice.constraint = c.kind;
        const QString name = proposal.propose(choice);
        EXPECT_EQ(name, c.expected) << c.table;
        // The statement takes the proposal as it is: nothing in it needs quoting.
        choice.keyName = name;
        // The spaces around the name show that it stands unquoted as one whole word in the
        // statement.
        EXPECT_TRUE(K::Statement(choice).contains(" constraint " + name + " ")) << K::Statement(choice).toStdString();
    }
}

class ConstraintWizardFlowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // setOutput returns the output it replaces; it is kept so TearDown can restore it.
        m_output = ObjectDialog::setOutput([this](const QString &sql) { sent.append(sql); });
    }
    void TearDown() override { ObjectDialog::setOutput(m_output); }
    // Each statement the wizard sends, in the order it sends them.
    QStringList sent;

private:
    ObjectDialog::Output m_output;
};

// The pages are operation (0), kind (1), tables and fields, and name (3). Only the name page's
// index is checked after the fields page.
TEST_F(ConstraintWizardFlowTest, WalksThePagesAndSendsTheForeignKey)
{
    TWzdKey wizard;
    wizard.show();
    EXPECT_EQ(wizard.currentPage(), 0);
    EXPECT_FALSE(wizard.BackBtn->isVisible());
    EXPECT_EQ(wizard.Info->Caption(), " Select opertion type");

    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    EXPECT_EQ(wizard.currentPage(), 1);
    EXPECT_TRUE(wizard.BackBtn->isVisible());
    wizard.KeyFore->setChecked(true);

    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    EXPECT_EQ(wizard.Info->Caption(), " Select tables and fields");
    EXPECT_TRUE(wizard.FrPane->isVisible());
    EXPECT_FALSE(wizard.Check->isVisible());
    EXPECT_TRUE(wizard.FieldEditX->isVisible());
    wizard.MainTableEdit->setText("orders");
    wizard.FieldEditX->setText("customer_id");
    wizard.TableEdit->setText("customers");
    wizard.FieldEdit->setText("id");

    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    EXPECT_EQ(wizard.currentPage(), 3);
    // The proposed name takes the referenced field id, not customer_id, which matches
    // NameProposal's Foreign rule.
    EXPECT_EQ(wizard.KeyName->text(), "FK_orders_id");

    // Next on the last page sends exactly one statement and hides the wizard.
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.front(),
              "alter table orders add  constraint FK_orders_id FOREIGN KEY (customer_id) REFERENCES customers (id) ");
    EXPECT_FALSE(wizard.isVisible());
}

// The Check kind shows the condition edit and hides the second field edit and the foreign pane.
// Two Back clicks lead from the fields page to page 0 with nothing sent.
TEST_F(ConstraintWizardFlowTest, CheckShowsTheConditionAndBackReturnsToTheStart)
{
    TWzdKey wizard;
    wizard.show();
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    wizard.KeyCheck->setChecked(true);
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    EXPECT_TRUE(wizard.Check->isVisible());
    EXPECT_FALSE(wizard.FieldEditX->isVisible());
    EXPECT_FALSE(wizard.FrPane->isVisible());
    QTest::mouseClick(wizard.BackBtn, Qt::LeftButton);
    QTest::mouseClick(wizard.BackBtn, Qt::LeftButton);
    EXPECT_EQ(wizard.currentPage(), 0);
    EXPECT_FALSE(wizard.BackBtn->isVisible());
    EXPECT_TRUE(sent.isEmpty());
}

} // namespace
