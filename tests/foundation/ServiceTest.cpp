/*
 * Tests the Service lookup for IGreeter, whose serviceName appears in the missing-service message.
 * The first test relies on nothing being installed yet. The second installs a Greeter, shadows it
 * with a ServiceOverride for one inner scope, and finally installs nullptr so no service stays
 * installed for later tests.
 */
#include "foundation/services/Service.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

class IGreeter
{
public:
    static constexpr const char *serviceName = "greeter";
    virtual ~IGreeter() = default;
    virtual QString greet() = 0;
};

class Greeter : public IGreeter
{
public:
    explicit Greeter(QString word)
        : m_word(std::move(word))
    {}
    QString greet() override { return m_word; }

private:
    QString m_word;
};

} // namespace

TEST(ServiceTest, AskingForAServiceNobodyInstalledFailsNamingIt)
{
    ASSERT_FALSE(Service<IGreeter>::installed());
    try {
        Service<IGreeter>::get();
        FAIL() << "no exception";
    } catch (const MissingService &missing) {
        EXPECT_STREQ(missing.what(), "No greeter service is installed");
    }
}

TEST(ServiceTest, AnOverrideLastsForItsScope)
{
    Greeter outer("hello");
    Service<IGreeter>::install(&outer);
    {
        Greeter inner("hi");
        // When scope is destroyed at the closing brace, the service installed before it is back.
        ServiceOverride<IGreeter> scope(inner);
        EXPECT_EQ(Service<IGreeter>::get().greet(), "hi");
    }
    EXPECT_EQ(Service<IGreeter>::get().greet(), "hello");
    Service<IGreeter>::install(nullptr);
    EXPECT_FALSE(Service<IGreeter>::installed());
}
