// The start-up that test worlds run once their classes are registered: the type registry, message
// numbering, game-manager types, behaviour messages and the managed bridge, in the player's order;
// and the clean-up that ends such a world.
#pragma once
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/Object.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"

inline void StartRegisteredScriptClasses()
{
    InitializeTypeRegistry();
    ClearComponentRequirementTables();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    RegisterMonoBehaviourMessageHandler();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
    Behaviour::InitializeClass();
    InstallManagedObjectBinding();
    InstallScriptingBridge();
}

// Destroys the root game objects with their children, then every other object, and empties the
// game-manager slots.
inline void DestroyWorldObjects()
{
    dynamic_array<InstanceID> gameObjectIDs(kMemTempAlloc);
    CollectInstanceIDsOfType(TypeOf<::GameObject>(), gameObjectIDs, false);
    for (InstanceID id : gameObjectIDs)
    {
        ::GameObject* gameObject = static_cast<::GameObject*>(FindRegisteredObject(id));
        if (gameObject != nullptr && gameObject->GetTransform() != nullptr && gameObject->GetTransform()->GetParent() == nullptr)
            DestroyObjectHighLevel(gameObject);
    }
    dynamic_array<Object*> leftovers(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
    for (Object* object : leftovers)
        DestroyObject(object);
    for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
        SetGameManagerByIndex(slot, nullptr);
}

// The start-up's counterpart, after the world's objects are gone.
inline void StopRegisteredScriptClasses()
{
    UninstallScriptingBridge();
    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();
    Behaviour::CleanupClass();
    GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
    UninstallManagedObjectBinding();
}
