// A fresh object model with the 3D physics classes registered, the kit started with its default
// scene, a time manager and a physics manager at their defaults.
#pragma once
#include <gtest/gtest.h>
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SimulationCallbacks.h"
#include "engine/serialize/StoredValueConverters.h"
#include <string>
#include <vector>

// A native handler of the six contact messages; every recorder writes lines into one shared log:
// "MESSAGE receiver other" (collision: also the contact count and the first normal's y).
class ContactRecorder3D : public Reder::Component
{
    REDER_DECLARE_CLASS(ContactRecorder3D, Reder::Component)
public:
    explicit ContactRecorder3D(MemLabelId label) : Reder::Component(label) {}
    // Like a script with all six handlers, unless a test narrows it.
    uint32_t GetSupportedMessageMask() const override { return supported; }
    static uint32_t AllMessages();
    static std::vector<std::string>& Log();
    static std::vector<CollisionRecord>& Records();
    static void RegisterCallbacks();
    void (*onMessage)(ContactRecorder3D& self) = nullptr;
    uint32_t supported = AllMessages();
};

class PhysicsManagerTest : public testing::Test
{
protected:
    // Classes a fixture needs beside the physics ones, registered with them.
    virtual void RegisterMoreClasses() {}
    void SetUp() override
    {
        RegisterStoredValueConverters();
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        RegisterPhysicsClasses();
        ContactRecorder3D::RegisterClass("Physics3DTests");
        RegisterMoreClasses();
        InitializeTypeRegistry();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        ResolveGameManagerTypes();
        CallTypeInitializeCallbacks();
        ContactRecorder3D::RegisterCallbacks();
        GetMessageHandler().BuildSupportMatrix();
        CallTypePostInitializeCallbacks();
        m_Time = NewObject<TimeManager>();
        m_Time->ResetToDefaults();
        SetGameManagerByIndex(kManagerTimeManager, m_Time);
        m_Manager = NewObject<PhysicsManager>();
        m_Manager->ResetToDefaults();
        SetGameManagerByIndex(kManagerPhysicsManager, m_Manager);
        ContactRecorder3D::Log().clear();
        ContactRecorder3D::Records().clear();
    }
    void TearDown() override
    {
        for (physx::PxShape* shape : m_Shapes)
            shape->release();
        m_Shapes.clear();
        dynamic_array<InstanceID> gameObjectIDs(kMemTempAlloc);
        CollectInstanceIDsOfType(TypeOf<GameObject>(), gameObjectIDs, false);
        for (InstanceID id : gameObjectIDs)
        {
            GameObject* gameObject = static_cast<GameObject*>(FindRegisteredObject(id));
            if (gameObject != nullptr && gameObject->GetTransform() != nullptr && gameObject->GetTransform()->GetParent() == nullptr)
                DestroyObjectHighLevel(gameObject);
        }
        for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
            SetGameManagerByIndex(slot, nullptr);
        DestroyObject(m_Manager);
        DestroyObject(m_Time);
        CallTypeCleanupCallbacks();
        GetMessageHandler().Reset();
    }
    PhysicsScene& DefaultScene() { return *PhysicsManager::GetPhysicsScene(m_Manager->GetDefaultPhysicsSceneHandle()); }
    physx::PxRigidDynamic* AddBall(PhysicsScene& scene)
    {
        physx::PxPhysics& sdk = *GetPhysXSDK();
        physx::PxRigidDynamic* ball = sdk.createRigidDynamic(physx::PxTransform(physx::PxVec3(0, 10, 0)));
        ball->attachShape(*TestShape(physx::PxSphereGeometry(0.5f), *scene.material));
        scene.scene->addActor(*ball);
        return ball;
    }
    // A shape the test attaches to an actor of its own; released with the test, as an actor
    // leaves its shapes to their owner.
    physx::PxShape* TestShape(const physx::PxGeometry& geometry, physx::PxMaterial& material)
    {
        m_Shapes.push_back(GetPhysXSDK()->createShape(geometry, material));
        return m_Shapes.back();
    }
    std::vector<physx::PxShape*> m_Shapes;

    // A GameObject at position with a box or sphere collider and, when withBody, a Rigidbody added first.
    GameObject& MakeObject(const char* name, const Vector3f& position, bool box, bool withBody, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        GameObject& gameObject = *CreateGameObject(name, {"Transform"});
        gameObject.GetTransform()->SetPosition(position);
        gameObject.GetTransform()->SetLocalScale(scale);
        core::string error;
        if (withBody)
            AddComponent(gameObject, TypeOf<Rigidbody>(), nullptr, error);
        AddComponent(gameObject, box ? TypeOf<BoxCollider>() : TypeOf<SphereCollider>(), nullptr, error);
        return gameObject;
    }
    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Manager->Simulate(m_Manager->GetDefaultPhysicsSceneHandle(), 1.0f / 60.0f);
    }

    TimeManager* m_Time = nullptr;
    PhysicsManager* m_Manager = nullptr;
};

