#include "engine/physics2d/tests/Physics2DFixture.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/SceneManagerInterface.h"
#include "engine/objects/ScriptingBridgeInterface.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/Physics2DModule.h"
#include "engine/serialize/StoredValueConverters.h"

REDER_IMPLEMENT_CLASS(ContactRecorder, "ContactRecorder", "", 31001, kTypeConcrete)

namespace
{
void RecordContactMessage(Object* receiver, int32_t messageIndex, const MessageData& data)
{
    ContactRecorder& recorder = *static_cast<ContactRecorder*>(receiver);
    ReceivedContact entry{MessageIdAt(messageIndex).GetName(), recorder.GetGameObject().GetInstanceID(), 0, 0, Vector2f()};
    if (data.type == &MessageParameterType::Collision2D)
    {
        const ContactPair2D& pair = *static_cast<const ContactPair2D*>(data.value);
        bool receiverIsA = pair.receiver == pair.colliderA;
        entry.other = (receiverIsA ? pair.colliderB : pair.colliderA)->GetInstanceID();
        for (int32_t i = 0; i < pair.slotCount; ++i)
            entry.pointCount += pair.slots[i].pointCount;
        if (pair.slotCount > 0)
            entry.firstNormal = receiverIsA ? pair.slots[0].normal : -pair.slots[0].normal;
    }
    else if (data.value != nullptr)
        entry.other = static_cast<const Object*>(data.value)->GetInstanceID();
    ContactRecorder::Log().push_back(entry);
    if (recorder.onMessage != nullptr)
        recorder.onMessage(recorder);
}
} // namespace

std::vector<ReceivedContact>& ContactRecorder::Log()
{
    static std::vector<ReceivedContact> s_Log;
    return s_Log;
}

void ContactRecorder::RegisterCallbacks()
{
    for (const MessageId* message : {&kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D, &kOnTriggerEnter2D,
                                     &kOnTriggerStay2D, &kOnTriggerExit2D})
        GetMessageHandler().RegisterMessageCallback(TypeOf<ContactRecorder>(), *message, &RecordContactMessage, nullptr);
}

void Physics2DTest::SetUp()
{
    RegisterStoredValueConverters();
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterPhysics2DClasses();
    ContactRecorder::RegisterClass("Physics2DTests");
    InitializeTypeRegistry();
    ClearComponentRequirementTables();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    ContactRecorder::RegisterCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();

    m_Time = NewObject<TimeManager>();
    m_Time->ResetToDefaults();
    SetGameManagerByIndex(kManagerTimeManager, m_Time);
    m_Settings = NewObject<Physics2DSettings>();
    m_Settings->ResetToDefaults();
    SetGameManagerByIndex(kManagerPhysics2DSettings, m_Settings);
    m_Settings->AwakeAfterLoad(kAwakeAfterLoad);
    ContactRecorder::Log().clear();
}

void Physics2DTest::TearDown()
{
    SetSceneManagerInterface(nullptr);
    SetScriptingBridgeInterface(nullptr);
    // By ID: destroying a root destroys the game objects below it, which the list also holds.
    dynamic_array<InstanceID> gameObjectIDs(kMemTempAlloc);
    CollectInstanceIDsOfType(TypeOf<GameObject>(), gameObjectIDs, false);
    for (InstanceID id : gameObjectIDs)
    {
        GameObject* gameObject = static_cast<GameObject*>(FindRegisteredObject(id));
        if (gameObject != nullptr && gameObject->GetTransform() != nullptr && gameObject->GetTransform()->GetParent() == nullptr)
            DestroyObjectHighLevel(gameObject);
    }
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

void Physics2DTest::Step(int32_t count, float step)
{
    for (int32_t i = 0; i < count; ++i)
        Manager().Simulate(Scene(), step);
}

GameObject& Physics2DTest::MakeObject(const char* name, std::initializer_list<const char*> components)
{
    return *CreateGameObject(name, components);
}

GameObject& Physics2DTest::MakeBox(const char* name, const Vector2f& position, const Vector2f& size, int32_t bodyType)
{
    GameObject& gameObject = *CreateGameObject(name, {"Transform"});
    gameObject.GetTransform()->SetPosition(Vector3f(position.x, position.y, 0.0f));
    core::string error;
    if (bodyType >= 0)
    {
        Rigidbody2D& body = *static_cast<Rigidbody2D*>(AddComponent(gameObject, TypeOf<Rigidbody2D>(), nullptr, error));
        body.SetBodyType(bodyType, false);
    }
    BoxCollider2D& box = *static_cast<BoxCollider2D*>(AddComponent(gameObject, TypeOf<BoxCollider2D>(), nullptr, error));
    box.SetSize(size);
    return gameObject;
}

ContactRecorder& Physics2DTest::Record(GameObject& gameObject)
{
    if (ContactRecorder* existing = gameObject.QueryComponent<ContactRecorder>())
        return *existing;
    core::string error;
    return *static_cast<ContactRecorder*>(AddComponent(gameObject, TypeOf<ContactRecorder>(), nullptr, error));
}

std::vector<ReceivedContact> Physics2DTest::Messages(const char* name)
{
    std::vector<ReceivedContact> out;
    for (const ReceivedContact& entry : ContactRecorder::Log())
        if (entry.message == name)
            out.push_back(entry);
    return out;
}

int32_t Physics2DTest::CountMessages(const char* name, InstanceID receiverObject)
{
    int32_t count = 0;
    for (const ReceivedContact& entry : ContactRecorder::Log())
        if (entry.message == name && entry.receiverObject == receiverObject)
            ++count;
    return count;
}
