#include "engine/serialize/tests/SerializeTestSupport.h"

#include "engine/serialize/AwakeAfterLoadQueue.h"
#include "engine/objects/CoreModuleClasses.h"
#include <algorithm>
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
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
REDER_IMPLEMENT_CLASS(TestLink, "TestLink", "", kTestLinkClassID, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(TestLink)
REDER_IMPLEMENT_CLASS(TestDereferencing, "TestDereferencing", "", kTestDereferencingClassID, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(TestDereferencing)
REDER_IMPLEMENT_CLASS(TestReadWatcher, "TestReadWatcher", "", kTestReadWatcherClassID, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(TestReadWatcher)
void (*TestReadWatcher::s_Read)(int32_t) = nullptr;
namespace
{
const TypeAttribute kScriptHostAttributes[] = {{GetManagedObjectHostAttributeType(), nullptr}};
}
REDER_IMPLEMENT_CLASS_WITH_ATTRIBUTES(TestScriptHost, "TestScriptHost", "", kTestScriptHostClassID, kTypeConcrete, kScriptHostAttributes)
REDER_IMPLEMENT_CLASS(TestMonoScript, "MonoScript", "", kTestMonoScriptClassID, kTypeConcrete)
REDER_IMPLEMENT_CLASS(AwakeTexture, "Texture", "", kTestTextureClassID, kTypeConcrete)
REDER_IMPLEMENT_CLASS(AwakeRenderer, "Renderer", "", kTestRendererClassID, kTypeConcrete)
REDER_IMPLEMENT_CLASS(AwakeCollider, "Collider", "", kTestColliderClassID, kTypeConcrete)
REDER_IMPLEMENT_CLASS(AwakeTransform, "AwakeTransform", "", kTestTransformClassID, kTypeConcrete)

namespace
{
InstanceID s_WatchedGameObject = 0;
}

bool IsInActiveList(const GameObject* gameObject)
{
    for (GameObjectListNode* head : {GameObject::GetActiveTaggedList(), GameObject::GetActiveUntaggedList()})
    {
        for (GameObjectListNode* node = head != nullptr ? head->next : nullptr; node != nullptr && node != head; node = node->next)
        {
            if (node->owner == gameObject)
                return true;
        }
    }
    return false;
}

namespace
{
void LogAwake(const Object& object)
{
    std::vector<InstanceID>& log = AwakeLog();
    if (s_WatchedGameObject != 0 && IsRegisteredInstanceID(s_WatchedGameObject) &&
        std::find(log.begin(), log.end(), s_WatchedGameObject) == log.end() &&
        IsInActiveList(static_cast<GameObject*>(ResolveInstanceID(s_WatchedGameObject))))
        log.push_back(s_WatchedGameObject);
    log.push_back(object.GetInstanceID());
}
}

std::vector<InstanceID>& AwakeLog()
{
    static std::vector<InstanceID> log;
    return log;
}

void WatchGameObjectAwake(InstanceID gameObject)
{
    s_WatchedGameObject = gameObject;
}

void TestScriptHost::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    LogAwake(*this);
}

void AwakeTexture::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    LogAwake(*this);
}

void AwakeRenderer::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    LogAwake(*this);
}

void AwakeCollider::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    LogAwake(*this);
}

void AwakeTransform::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    LogAwake(*this);
}

TestScripted::TestScripted(MemLabelId label) : Object(label)
{
}

void SerializeTest::SetUp()
{
    AwakeLog().clear();
    WatchGameObjectAwake(0);
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    TestAsset::RegisterClass("Test");
    TestScripted::RegisterClass("Test");
    TestLink::RegisterClass("Test");
    TestDereferencing::RegisterClass("Test");
    TestReadWatcher::RegisterClass("Test");
    TestScriptHost::RegisterClass("Test");
    TestMonoScript::RegisterClass("Test");
    AwakeTexture::RegisterClass("Test");
    AwakeRenderer::RegisterClass("Test");
    AwakeCollider::RegisterClass("Test");
    AwakeTransform::RegisterClass("Test");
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
    // As at the engine's shut-down: what a test entered does not outlive it.
    DestroyTypeAwakeOrderTable();
}
