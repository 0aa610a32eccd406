#pragma once

#include <memory>

class RegistryStore;

// Runs every registry write of its lifetime (on this thread) in one store transaction: one commit instead of one
// per write. Changes are rolled back unless commit() is called. Batches nest; the outermost one commits. On a store
// that another program holds locked, the batch's writes are kept in memory until it is free (see RegistryStore).
class RegistryBatch
{
public:
    RegistryBatch();
    ~RegistryBatch();
    RegistryBatch(const RegistryBatch &) = delete;
    RegistryBatch &operator=(const RegistryBatch &) = delete;

    void commit();

private:
    std::shared_ptr<RegistryStore> m_store;
    bool m_done = false;
};
