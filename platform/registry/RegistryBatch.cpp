/*
 * Begins a batch on the writable store when built; the destructor rolls it back unless commit()
 * ran.
 */
#include "platform/registry/RegistryBatch.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"

RegistryBatch::RegistryBatch()
    : m_store(RegistryStore::forPath(Registry::storePath(), true))
{
    m_store->beginBatch();
}

RegistryBatch::~RegistryBatch()
{
    if (!m_done)
        m_store->rollbackBatch();
}

void RegistryBatch::commit()
{
    if (m_done)
        return;
    m_store->commitBatch();
    // Set only after commitBatch returns, so if it throws, the destructor still rolls back.
    m_done = true;
}
