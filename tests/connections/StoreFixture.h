#pragma once

#include "foundation/settings/Cfg.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

// Every test gets a registry store of its own, so stored connections never leak between tests.
class StoreFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_savedRegistry = qgetenv("TEVRANDI_REGISTRY");
        qputenv("TEVRANDI_REGISTRY", QFile::encodeName(m_dir.file("registry.db")));
        Cfg::Reset();
    }

    void TearDown() override
    {
        qputenv("TEVRANDI_REGISTRY", m_savedRegistry);
        Cfg::Reset();
    }

    TempDir m_dir;

private:
    QByteArray m_savedRegistry;
};
