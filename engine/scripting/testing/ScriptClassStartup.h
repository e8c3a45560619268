// The start-up that test worlds run once their classes are registered: the type registry, message
// numbering, game-manager types, behaviour messages and the managed bridge, in the player's order.
#pragma once
#include "engine/objects/Behaviour.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/Object.h"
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
