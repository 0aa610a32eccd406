#include "foundation/settings/CfgBatch.h"

#include "foundation/settings/Cfg.h"

CfgBatch::CfgBatch()
{
    // A store another program holds does not fail the batch: the store keeps its writes in memory.
    if (Cfg::RegistryMode)
        m_registry.emplace();
    Cfg::BeginBatch(Cfg::RegistryMode);
}

CfgBatch::~CfgBatch()
{
    if (!m_done)
        Cfg::EndBatch(false);
    // The registry batch, destroyed after this, rolls the store back unless it committed.
}

void CfgBatch::commit()
{
    if (m_done)
        return;
    m_done = true;
    try {
        Cfg::SavePortableBatch();
        if (m_registry)
            m_registry->commit();
    } catch (...) {
        Cfg::EndBatch(false);
        throw;
    }
    Cfg::EndBatch(true);
}
