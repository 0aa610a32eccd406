#pragma once

#include "tests/support/TempDir.h"

#include <QString>

#include <gtest/gtest.h>

enum class CfgBackend { Registry, Portable };

// The settings store on a fresh back end: a private registry file, or a private portable.cfg.
class CfgBackendTest : public testing::TestWithParam<CfgBackend>
{
public:
    void SetUp() override;
    void TearDown() override;

    bool portable() const { return GetParam() == CfgBackend::Portable; }
    QString iniFile() const { return m_dir.file("portable.cfg"); }
    // The stored text read past the settings cache, as another program would; "<absent>" when nothing is stored.
    QString storedRaw(const QString &name) const;
    // Written behind the settings store's back, as another program would.
    void store(const QString &name, const QString &value) const;
    // Forgets what was read, as a new run of the program would.
    static void newRun();

    static std::string backendName(const testing::TestParamInfo<CfgBackend> &info);

    TempDir m_dir;
};
