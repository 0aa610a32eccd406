#include "foundation/settings/CfgBatch.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/CfgStoreTrouble.h"
#include "platform/registry/RegistryLocked.h"

CfgBatch::CfgBatch()
{
    // A store another program holds does not fail the batch: its writes are kept in memory, as single writes are,
    // and reach the store once it is free. Writes kept from before must reach it first.
    bool kept = Cfg::InKeptBatch();
    if (Cfg::RegistryMode && !kept) {
        if (CfgStoreTrouble::hasPendingWrites() && !CfgStoreTrouble::flushPendingWrites()) {
            kept = true;
        } else {
            try {
                m_registry.emplace();
            } catch (const RegistryLocked &) {
                kept = true;
            }
        }
    }
    Cfg::BeginBatch(Cfg::RegistryMode, kept);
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
