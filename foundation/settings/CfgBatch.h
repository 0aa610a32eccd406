#pragma once

#include "platform/registry/RegistryBatch.h"

#include <optional>

// Runs every Cfg write of its lifetime as one change of the back end: in registry mode one store transaction, in
// portable mode one rewrite of "portable.cfg" when the batch commits. Reads inside the batch see its writes.
// Unless commit() is called, or when it fails, nothing reaches the store and the read cache is put back as it was
// before the batch: a value that never reached the store is not left readable from the cache. (A lone write outside
// a batch that fails still leaves its value cached, as the settings store has always done.) Batches nest; the
// outermost one commits. Main thread only.
class CfgBatch
{
public:
    CfgBatch();
    ~CfgBatch();
    CfgBatch(const CfgBatch &) = delete;
    CfgBatch &operator=(const CfgBatch &) = delete;

    void commit();

private:
    std::optional<RegistryBatch> m_registry;
    bool m_done = false;
};
