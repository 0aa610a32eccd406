/*
 * Checks the installed provider list by reducing each entry to its id: the data source provider
 * must come first, and installed drivers must appear, including one whose description has
 * parentheses of its own.
 */
#include "connections/ProviderList.h"
#include "connections/ConnectionStrings.h"

#include <gtest/gtest.h>

namespace {

QStringList providerIds()
{
    QStringList ids;
    for (const QString &provider : InstalledProviders())
        ids << ExtractProviderId(provider);
    return ids;
}

TEST(InstalledProviders, ListsTheDataSourceProviderAndTheInstalledDrivers)
{
    const QStringList ids = providerIds();
    ASSERT_FALSE(ids.isEmpty());
    EXPECT_EQ(ids.first(), "MSDASQL.1");
    EXPECT_TRUE(ids.contains("SQLite3")) << ids.join(", ").toStdString();
    EXPECT_TRUE(ids.contains("PostgreSQL Unicode")) << "a description with parentheses of its own";
}

} // namespace
