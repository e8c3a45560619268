#include "engine/objects/tests/ObjectModelFixture.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/SceneManagerInterface.h"
#include "engine/objects/ScriptingBridgeInterface.h"
#include "engine/objects/Transform.h"

void ObjectModelTest::SetUp()
{
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterTestClasses();
    InitializeTypeRegistry();
    ClearComponentRequirementTables();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    RegisterTestMessageCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
}

void ObjectModelTest::TearDown()
{
    SetSceneManagerInterface(nullptr);
    SetScriptingBridgeInterface(nullptr);
    // Blocks go first, so that transforms can then be destroyed in any order.
    dynamic_array<Object*> transforms(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Transform>(), transforms, false);
    for (Object* transform : transforms)
        static_cast<Transform*>(transform)->ClearTransformHierarchy();
    dynamic_array<Object*> leftovers(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
    for (Object* object : leftovers)
        DestroyObject(object);
    for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
        SetGameManagerByIndex(slot, nullptr);
    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();
}

int FatalErrorRecorder::s_Count = 0;

FatalErrorRecorder::FatalErrorRecorder()
{
    s_Count = 0;
    SetFatalErrorFunction([](const LogRecord&) { ++s_Count; });
}

FatalErrorRecorder::~FatalErrorRecorder()
{
    SetFatalErrorFunction(nullptr);
}
