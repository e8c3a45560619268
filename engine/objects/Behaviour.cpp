#include "engine/objects/Behaviour.h"
#include "engine/objects/BehaviourManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/StructureStamp.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Behaviour, "Behaviour", "", 8, kTypeAbstract, Behaviour::InitializeClass, nullptr, Behaviour::CleanupClass)
REDER_IMPLEMENT_TRANSFER(Behaviour)

bool Behaviour::IsGameObjectActive() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

void Behaviour::SyncRegistration(bool active)
{
    bool wanted = active && m_Enabled != 0;
    // The flag changes before the call, so a re-entrant sync sees the new state.
    if (wanted && m_AddedToManager == 0)
    {
        m_AddedToManager = 1;
        AdvanceStructureStamp();
        AddToManager();
    }
    else if (!wanted && m_AddedToManager != 0)
    {
        m_AddedToManager = 0;
        AdvanceStructureStamp();
        RemoveFromManager();
    }
}

void Behaviour::SetEnabled(bool enabled)
{
    if (enabled == (m_Enabled != 0))
        return;
    m_Enabled = enabled ? 1 : 0;
    SyncRegistration(IsGameObjectActive());
}

void Behaviour::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    SyncRegistration(IsGameObjectActive());
}

void Behaviour::Deactivate(DeactivateMode)
{
    if (m_AddedToManager == 0)
        return;
    m_AddedToManager = 0;
    AdvanceStructureStamp();
    RemoveFromManager();
}

void Behaviour::CleanupBeforeDestroy()
{
    Deactivate(kDeactivateNormal);
    Super::CleanupBeforeDestroy();
}
