// Game scripts on the managed 3D physics API over the real components and the kit stand-in: the
// collision objects OnCollisionEnter receives, in fresh and in reuse mode, and the body calls.
#include <gtest/gtest.h>
#include <cstring>
#include <mutex>
#include <vector>
#include "api/core/CoreModule.h"
#include "api/core/GameObject.h"
#include "api/physics3d/Collider.h"
#include "api/physics3d/Collision.h"
#include "api/physics3d/HingeJoint.h"
#include "api/physics3d/Physics.h"
#include "api/physics3d/PhysicsModule.h"
#include "api/physics3d/Rigidbody.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/ScriptingObjectHelpers.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/CollisionObjects.h"
#include "engine/physics3d/HingeJoint.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SimulationCallbacks.h"
#include "engine/physics3d/bindings/Physics3DBindings.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/scripting/testing/ScriptClassStartup.h"
#include "packages/ui-toolkit/core/PhysicsRaycastBridge.h"
#include "packages/ui-toolkit/core/UIToolkit.h"

// A script that keeps what each OnCollisionEnter said when it arrived.
class CollisionWatcher3D : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CollisionWatcher3D, RederEngine::MonoBehaviour);
    struct Seen
    {
        std::string receiver, other;
        RederEngine::Vector3 impulse, relativeVelocity, firstNormal;
        int32_t contactCount;
        bool sameArrayTwice;
    };
    void OnCollisionEnter(Ref<RederEngine::Collision> collision)
    {
        Ref<System::Array<RederEngine::ContactPoint>> contacts = collision->get_contacts();
        seen.push_back({get_name()->ToUtf8(), collision->get_gameObject()->get_name()->ToUtf8(), collision->get_impulse(),
                        collision->get_relativeVelocity(), contacts->get_Length() > 0 ? (*contacts.Get())[0].get_normal() : RederEngine::Vector3{},
                        collision->get_contactCount(), collision->get_contacts().Get() == contacts.Get()});
    }
    static inline std::vector<Seen> seen;
};

REDER_CLASS_BEGIN(CollisionWatcher3D, "Game", "CollisionWatcher3D")
    REDER_METHOD(OnCollisionEnter);
REDER_CLASS_END()

namespace
{
REDER_ASSEMBLY_BEGIN(RegisterPhysics3DScriptAssembly)
    REDER_ASSEMBLY_CLASS(CollisionWatcher3D);
REDER_ASSEMBLY_END()

void StartPhysics3DScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        LoadManagedAssembly(kPhysicsModuleAssembly);
        LoadManagedAssembly({"Assembly-CSharp.dll", RegisterPhysics3DScriptAssembly});
        {
            LogCapture quiet; // the toolkit's classes that need the UI module are left out
            LoadManagedAssembly(kUIToolkitAssembly);
        }
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kPhysics3DBindingClasses, kPhysics3DBindingClasses + kPhysics3DBindingClassCount);
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
    });
}
} // namespace

class ScriptPhysics3DTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartPhysics3DScripting();
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        RegisterPhysicsClasses();
        MonoManager::RegisterClass("Core");
        RegisterScriptComponentClasses();
        StartRegisteredScriptClasses();
        m_Time = NewObject<TimeManager>();
        m_Time->ResetToDefaults();
        SetGameManagerByIndex(kManagerTimeManager, m_Time);
        m_Manager = NewObject<PhysicsManager>();
        m_Manager->ResetToDefaults();
        SetGameManagerByIndex(kManagerPhysicsManager, m_Manager);
        {
            LogCapture quiet; // the API has few of the classes the lookup tables name
            MonoManager* manager = NewObject<MonoManager>();
            manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.PhysicsModule.dll", "Assembly-CSharp.dll"},
                                     {2, 2, 2, 1});
            manager->AwakeAfterLoad(kAwakeAfterLoad);
        }
        CollisionWatcher3D::seen.clear();
    }
    void TearDown() override
    {
        CollisionWatcher3D::seen.clear();
        dynamic_array<InstanceID> gameObjectIDs(kMemTempAlloc);
        CollectInstanceIDsOfType(TypeOf<GameObject>(), gameObjectIDs, false);
        for (InstanceID id : gameObjectIDs)
        {
            GameObject* gameObject = static_cast<GameObject*>(FindRegisteredObject(id));
            if (gameObject != nullptr && gameObject->GetTransform() != nullptr && gameObject->GetTransform()->GetParent() == nullptr)
                DestroyObjectHighLevel(gameObject);
        }
        dynamic_array<Object*> leftovers(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
        for (Object* object : leftovers)
            DestroyObject(object);
        for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
            SetGameManagerByIndex(slot, nullptr);
        UninstallScriptingBridge();
        CallTypeCleanupCallbacks();
        GetMessageHandler().Reset();
        Behaviour::CleanupClass();
        GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
        UninstallManagedObjectBinding();
    }

    GameObject& MakeObject(const char* name, const Vector3f& position, const Vector3f& scale, bool withBody, bool watched)
    {
        GameObject& gameObject = *CreateGameObject(name, {"Transform"});
        gameObject.GetTransform()->SetPosition(position);
        gameObject.GetTransform()->SetLocalScale(scale);
        core::string error;
        if (withBody)
            AddComponent(gameObject, TypeOf<Rigidbody>(), nullptr, error);
        AddComponent(gameObject, TypeOf<BoxCollider>(), nullptr, error);
        if (watched)
            MonoAddComponentWithType(gameObject, CollisionWatcher3D::ClassOf());
        return gameObject;
    }
    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Manager->Simulate(m_Manager->GetDefaultPhysicsSceneHandle(), 1.0f / 60.0f);
    }
    // A record of n contacts between two colliders, side 0 moving down onto side 1.
    static CollisionRecord MakeRecord(Collider& a, Collider& b, int n)
    {
        CollisionRecord record;
        record.events = 4;
        record.collider[0] = a.GetInstanceID();
        record.collider[1] = b.GetInstanceID();
        record.rigidbody[0] = a.GetRigidbody() ? a.GetRigidbody()->GetInstanceID() : 0;
        record.impulse = Vector3f(0, 3, 0);
        record.relativeVelocity = Vector3f(0, -5, 0);
        for (int i = 0; i < n; ++i)
            record.contacts.push_back({a.GetInstanceID(), b.GetInstanceID(), Vector3f(float(i), 0, 0), Vector3f(0, 1, 0), -0.01f});
        return record;
    }

    TimeManager* m_Time = nullptr;
    PhysicsManager* m_Manager = nullptr;
};

TEST_F(ScriptPhysics3DTest, ALandingTellsEachSideOfTheOtherWithFlippedNormalsAndVelocity)
{
    MakeObject("Ground", Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20), false, true);
    MakeObject("Box", Vector3f(0, 2, 0), Vector3f(1, 1, 1), true, true);
    for (int step = 0; step < 120 && CollisionWatcher3D::seen.empty(); ++step)
        Step(1);
    ASSERT_EQ(CollisionWatcher3D::seen.size(), 2u);
    const auto& first = CollisionWatcher3D::seen[0];
    const auto& second = CollisionWatcher3D::seen[1];
    EXPECT_NE(first.receiver, second.receiver);
    EXPECT_EQ(first.other, second.receiver) << "the game object is the other side's";
    EXPECT_EQ(second.other, first.receiver);
    EXPECT_EQ(first.contactCount, 4);
    EXPECT_TRUE(first.sameArrayTwice) << "contacts are made once per collision";
    EXPECT_FLOAT_EQ(first.firstNormal.y, -second.firstNormal.y);
    EXPECT_FLOAT_EQ(first.relativeVelocity.y, -second.relativeVelocity.y);
    EXPECT_FLOAT_EQ(first.impulse.y, second.impulse.y);
    const auto& box = first.receiver == "Box" ? first : second;
    EXPECT_GT(box.firstNormal.y, 0.5f) << "towards the receiver";
}

TEST_F(ScriptPhysics3DTest, ReuseModeKeepsOneObjectAndTheLongerContactArray)
{
    GameObject& box = MakeObject("Box", Vector3f(0, 5, 0), Vector3f(1, 1, 1), true, false);
    GameObject& ground = MakeObject("Ground", Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20), false, false);
    Collider& a = *box.QueryComponent<Collider>();
    Collider& b = *ground.QueryComponent<Collider>();

    CollisionRecord fresh = MakeRecord(a, b, 3);
    Ref<RederEngine::Collision> one = static_cast<RederEngine::Collision*>(MakeCollisionObject(fresh));
    Ref<RederEngine::Collision> two = static_cast<RederEngine::Collision*>(MakeCollisionObject(fresh));
    ASSERT_NE(one.Get(), nullptr);
    EXPECT_NE(one.Get(), two.Get()) << "fresh mode makes a new object each time";
    EXPECT_EQ(one->m_LegacyContacts->get_Length(), 3);
    EXPECT_EQ(one->m_ReusedContacts.Get(), nullptr);

    m_Manager->SetReuseCollisionCallbacks(true);
    CollisionRecord many = MakeRecord(a, b, 70);
    Ref<RederEngine::Collision> first = static_cast<RederEngine::Collision*>(MakeCollisionObject(many));
    Ref<System::Array<RederEngine::ContactPoint>> shared = first->m_ReusedContacts;
    ASSERT_NE(shared.Get(), nullptr);
    EXPECT_EQ(shared->get_Length(), 70);
    CollisionRecord few = MakeRecord(a, b, 3);
    few.side = 1;
    Ref<RederEngine::Collision> second = static_cast<RederEngine::Collision*>(MakeCollisionObject(few));
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(second->m_ReusedContacts.Get(), shared.Get()) << "the longer array is kept";
    EXPECT_EQ(second->get_contactCount(), 3);
    EXPECT_EQ(second->get_contacts()->get_Length(), 3);
    EXPECT_EQ((*shared.Get())[3].m_Point.x, 3.0f) << "only the first three are refilled";
    // Seen from side 1: the normal flips, the impulse does not, the velocity is side 0's relative to side 1.
    EXPECT_EQ((*shared.Get())[0].m_Normal.y, -1.0f);
    EXPECT_EQ(second->get_impulse().y, 3.0f);
    EXPECT_EQ(second->get_relativeVelocity().y, -5.0f);
    EXPECT_EQ(second->get_collider().Get(), GetOrCreateManagedObject(&a));
    EXPECT_EQ((*shared.Get())[0].m_ThisColliderInstanceID, b.GetInstanceID());
}

TEST_F(ScriptPhysics3DTest, AGoneColliderIsZeroInTheContactsAndADestroyedBodyThrows)
{
    GameObject& box = MakeObject("Box", Vector3f(0, 5, 0), Vector3f(1, 1, 1), true, false);
    GameObject& ground = MakeObject("Ground", Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20), false, false);
    CollisionRecord record = MakeRecord(*box.QueryComponent<Collider>(), *ground.QueryComponent<Collider>(), 1);
    Ref<RederEngine::Rigidbody> body = static_cast<RederEngine::Rigidbody*>(GetOrCreateManagedObject(box.QueryComponent<Rigidbody>()));
    body->set_velocity({1, 2, 3});
    EXPECT_EQ(body->get_velocity().y, 2.0f);
    DestroyObjectHighLevel(&ground);
    Ref<RederEngine::Collision> collision = static_cast<RederEngine::Collision*>(MakeCollisionObject(record));
    EXPECT_EQ((*collision->get_contacts().Get())[0].m_OtherColliderInstanceID, 0);
    EXPECT_EQ(collision->get_collider().Get(), nullptr);

    DestroyObjectHighLevel(&box);
    EXPECT_EQ(ThrownText([&] { body->get_velocity(); }).rfind("System.NullReferenceException", 0), 0u);
}

TEST_F(ScriptPhysics3DTest, ScriptRaysUseTheDefaultsAndAZeroDirectionAsksNothing)
{
    using RederEngine::Physics;
    GameObject& near = MakeObject("Near", Vector3f(0, 0, 3), Vector3f(1, 1, 1), false, false);
    MakeObject("Far", Vector3f(0, 0, 6), Vector3f(1, 1, 1), false, false);
    near.SetLayer(2); // left out of DefaultRaycastLayers

    RederEngine::RaycastHit hit;
    std::memset(&hit, 0x7F, sizeof(hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    const RederEngine::RaycastHit zero{};
    EXPECT_EQ(std::memcmp(&hit, &zero, sizeof(hit)), 0) << "cleared before anything else";

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 10}, hit)) << "the direction is made a unit one";
    EXPECT_FLOAT_EQ(hit.get_distance(), 5.5f) << "layer 2 is not among the default layers";
    EXPECT_EQ(hit.get_collider()->get_gameObject()->get_name()->ToUtf8(), "Far");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity, Physics::AllLayers));
    EXPECT_FLOAT_EQ(hit.get_distance(), 2.5f);

    Ref<System::Array<RederEngine::RaycastHit>> none = Physics::RaycastAll({0, 0, 0}, {1, 0, 0});
    ASSERT_NE(none.Get(), nullptr);
    EXPECT_EQ(none->get_Length(), 0);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, Physics::kInfinity, Physics::AllLayers)->get_Length(), 2);
    Ref<System::Array<RederEngine::RaycastHit>> one = System::Array<RederEngine::RaycastHit>::New(1);
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, one, Physics::kInfinity, Physics::AllLayers), 1) << "filled only up to its length";
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 0}, one), 0);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 4.5f}, 2.0f)->get_Length(), 2) << "all layers by default";
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_FLOAT_EQ(hit.get_distance(), 5.0f);

    // A hit whose collider is gone since answers null.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity, Physics::AllLayers));
    DestroyObjectHighLevel(&near);
    EXPECT_EQ(hit.get_collider().Get(), nullptr);

    // A scene equals only a scene value with its handle, also boxed.
    const RederEngine::PhysicsScene scene = Physics::get_defaultPhysicsScene();
    EXPECT_TRUE(scene.Equals(Ref<System::Object>(Box(scene))));
    EXPECT_FALSE(scene.Equals(Ref<System::Object>(Box(scene.m_Handle)))) << "a boxed handle is no scene";
    EXPECT_FALSE(scene.Equals(Ref<System::Object>()));
    EXPECT_EQ(scene.ToString()->ToUtf8(), "(PhysicsScene #" + std::to_string(scene.m_Handle) + ")");
}

// The by-ray forms take the ray's origin and direction, and the UI toolkit's bridge finds them by
// their parameters, so the raycasters' 3D casts reach the boxes along the ray.
TEST_F(ScriptPhysics3DTest, TheUIBridgeFindsTheByRayCastsAndHitsTheBoxesAlongTheRay)
{
    using RederEngine::Physics;
    MakeObject("Near", Vector3f(0, 0, 3), Vector3f(1, 1, 1), false, false);
    GameObject& far = MakeObject("Far", Vector3f(0, 0, 6), Vector3f(1, 1, 1), false, false);
    far.SetLayer(5);
    const RederEngine::Ray ray{{0, 0, 0}, {0, 0, 10}};

    RederEngine::RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_FLOAT_EQ(hit.get_distance(), 2.5f);
    EXPECT_EQ(Physics::RaycastAll(ray)->get_Length(), 2);
    EXPECT_EQ(Physics::RaycastAll(ray, 4.0f)->get_Length(), 1) << "within the distance";
    EXPECT_EQ(Physics::RaycastAll(RederEngine::Ray{{0, 0, 0}, {0, 0, 0}})->get_Length(), 0) << "a zero direction asks nothing";
    Ref<System::Array<RederEngine::RaycastHit>> two = System::Array<RederEngine::RaycastHit>::New(2);
    EXPECT_EQ(Physics::RaycastNonAlloc(ray, two, Physics::kInfinity, 1 << 5), 1) << "the layer mask";
    EXPECT_EQ((*two.Get())[0].get_collider()->get_gameObject()->get_name()->ToUtf8(), "Far");

    RederEngine::UI::PhysicsRaycastBridge::Reset();
    Ref<RederEngine::UI::PhysicsRaycastBridge> bridge = RederEngine::UI::PhysicsRaycastBridge::Instance();
    EXPECT_TRUE(bridge->HasRaycast3D());
    ASSERT_TRUE(bridge->HasRaycastAll3D());
    ASSERT_TRUE(bridge->HasRaycastNonAlloc3D());
    EXPECT_FALSE(bridge->HasRaycast2D()) << "no 2D module in this player";
    Ref<System::Array<RederEngine::RaycastHit>> all = bridge->RaycastAll3D(ray, 100.0f, Physics::AllLayers);
    ASSERT_NE(all.Get(), nullptr);
    EXPECT_EQ(all->get_Length(), 2);
    EXPECT_EQ(bridge->RaycastAll3D(ray, 100.0f, 1 << 5)->get_Length(), 1);
    Ref<System::Array<RederEngine::RaycastHit>> one = System::Array<RederEngine::RaycastHit>::New(1);
    EXPECT_EQ(bridge->RaycastNonAlloc3D(ray, one, 100.0f, Physics::AllLayers), 1) << "filled only up to its length";
    EXPECT_EQ(bridge->RaycastNonAlloc3D(ray, one, 1.0f, Physics::AllLayers), 0) << "nothing within the distance";
    RederEngine::UI::PhysicsRaycastBridge::Reset();
}

TEST_F(ScriptPhysics3DTest, ScriptsConnectAHingeAndSetItsLimits)
{
    GameObject& door = MakeObject("Door", Vector3f(0, 1, 0), Vector3f(1, 1, 1), true, false);
    GameObject& frame = MakeObject("Frame", Vector3f(1, 1, 0), Vector3f(1, 1, 1), true, false);
    core::string error;
    auto& native = *static_cast<HingeJoint*>(AddComponent(door, TypeOf<HingeJoint>(), nullptr, error));
    Ref<RederEngine::HingeJoint> hinge = static_cast<RederEngine::HingeJoint*>(GetOrCreateManagedObject(&native));
    Ref<RederEngine::Rigidbody> body = static_cast<RederEngine::Rigidbody*>(GetOrCreateManagedObject(frame.QueryComponent<Rigidbody>()));
    EXPECT_EQ(hinge->get_connectedBody().Get(), nullptr);
    hinge->set_connectedBody(body.Get());
    EXPECT_EQ(hinge->get_connectedBody().Get(), body.Get());
    EXPECT_FLOAT_EQ(hinge->get_connectedAnchor().x, -1.0f) << "computed in the connected body's space";

    RederEngine::JointLimits limits;
    limits.set_min(60);
    limits.set_max(-30);
    hinge->set_limits(limits);
    hinge->set_useLimits(true);
    EXPECT_EQ(native.GetLimits().min, -30) << "swapped into order";
    EXPECT_EQ(native.GetLimits().max, 60);
    EXPECT_TRUE(native.GetUseLimits());
    hinge->set_connectedBody(nullptr);
    EXPECT_EQ(native.GetConnectedBody(), nullptr);

    DestroyObjectHighLevel(&door);
    EXPECT_EQ(ThrownText([&] { hinge->set_useLimits(false); }).rfind("System.NullReferenceException", 0), 0u);
}
