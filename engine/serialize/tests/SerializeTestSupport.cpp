#include "engine/serialize/tests/SerializeTestSupport.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(TestAsset, "TestAsset", "", kTestAssetClassID, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(TestAsset)
TestAsset::TestAsset(MemLabelId label) : NamedObject(label)
{
}

REDER_IMPLEMENT_CLASS(TestScripted, "TestScripted", "", kTestScriptedClassID, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(TestScripted)
REDER_IMPLEMENT_CLASS(TestScriptHost, "TestScriptHost", "", kTestScriptHostClassID, kTypeConcrete)

TestScripted::TestScripted(MemLabelId label) : Object(label)
{
}

void SerializeTest::SetUp()
{
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    TestAsset::RegisterClass("Test");
    TestScripted::RegisterClass("Test");
    TestScriptHost::RegisterClass("Test");
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
}

void SerializeTest::TearDown()
{
    dynamic_array<Object*> leftovers(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
    for (Object* object : leftovers)
        DestroyObject(object);
    for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
        SetGameManagerByIndex(slot, nullptr);
    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();
}
