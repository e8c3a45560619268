// Stored fields of the 2D physics components: the first byte picks Physics2DSettings,
// PhysicsMaterial2D, Rigidbody2D, BoxCollider2D, CircleCollider2D, PolygonCollider2D or one of the
// hinge, spring, fixed and slider joints, the rest is read as that object's binary form;
// the object is then repaired and awakened as loading does, and the world is stepped once.
#include <cstdlib>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/FixedJoint2D.h"
#include "engine/physics2d/HingeJoint2D.h"
#include "engine/physics2d/Physics2DModule.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/PhysicsScene2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/SliderJoint2D.h"
#include "engine/physics2d/SpringJoint2D.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "fuzz/FuzzSupport.h"

namespace
{
// Components are read without their GameObject link, as an object copy reads them.
constexpr uint32_t kComponentReadFlags = kTransferSerializedCopy;

constexpr uint8_t kFuzzTargetKinds = 10;
Physics2DSettings* s_Settings = nullptr;
PhysicsMaterial2D* s_Material = nullptr;

GameObject& MakeFuzzBox(float y, int32_t bodyType)
{
    GameObject& gameObject = *CreateGameObject("Box", {"Transform"});
    gameObject.GetTransform()->SetPosition(Vector3f(0.0f, y, 0.0f));
    core::string error;
    static_cast<Rigidbody2D*>(AddComponent(gameObject, TypeOf<Rigidbody2D>(), nullptr, error))->SetBodyType(bodyType, false);
    AddComponent(gameObject, TypeOf<BoxCollider2D>(), nullptr, error);
    AddComponent(gameObject, TypeOf<CircleCollider2D>(), nullptr, error);
    PolygonCollider2D& polygon = *static_cast<PolygonCollider2D*>(AddComponent(gameObject, TypeOf<PolygonCollider2D>(), nullptr, error));
    const Vector2f corners[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.2f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    polygon.SetPoints(corners, 5);
    // Joints to the ground body: the dynamic box carries one of each kind.
    if (bodyType == kRigidbodyDynamic)
        for (const TypeRecord* joint : {TypeOf<HingeJoint2D>(), TypeOf<SpringJoint2D>(), TypeOf<FixedJoint2D>(), TypeOf<SliderJoint2D>()})
            AddComponent(gameObject, joint, nullptr, error);
    return gameObject;
}

Object& Target(uint8_t kind, GameObject& box)
{
    switch (kind % kFuzzTargetKinds)
    {
    case 0: return *s_Settings;
    case 1: return *s_Material;
    case 2: return *box.QueryComponent<Rigidbody2D>();
    case 3: return *box.QueryComponent<BoxCollider2D>();
    case 4: return *box.QueryComponent<CircleCollider2D>();
    case 5: return *box.QueryComponent<PolygonCollider2D>();
    case 6: return *box.QueryComponent<HingeJoint2D>();
    case 7: return *box.QueryComponent<SpringJoint2D>();
    case 8: return *box.QueryComponent<FixedJoint2D>();
    default: return *box.QueryComponent<SliderJoint2D>();
    }
}

void WriteSeeds()
{
    GameObject& box = MakeFuzzBox(1.0f, kRigidbodyDynamic);
    for (uint8_t kind = 0; kind < kFuzzTargetKinds; ++kind)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.push_back(kind);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(kComponentReadFlags);
        transfer.GetWriter().Init(&sink);
        Target(kind, box).BinaryWrite(transfer);
        transfer.GetWriter().Finish();
        const char* names[kFuzzTargetKinds] = {"settings", "material", "rigidbody", "box", "circle",
                                               "polygon",  "hinge",    "spring",    "fixed", "slider"};
        WriteFuzzSeed(names[kind], bytes.data(), bytes.size());
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    InitializeSynchronousJobQueues();
    StartFuzzObjectModel(&RegisterPhysics2DClasses);
    TimeManager* time = NewObject<TimeManager>();
    time->ResetToDefaults();
    SetGameManagerByIndex(kManagerTimeManager, time);
    s_Settings = NewObject<Physics2DSettings>();
    s_Settings->ResetToDefaults();
    SetGameManagerByIndex(kManagerPhysics2DSettings, s_Settings);
    s_Material = NewObject<PhysicsMaterial2D>();
    s_Material->ResetToDefaults();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LogCapture quiet;
    GameObject& ground = MakeFuzzBox(-1.0f, kRigidbodyStatic);
    GameObject& box = MakeFuzzBox(0.0f, kRigidbodyDynamic);
    Object& target = Target(data[0], box);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(kComponentReadFlags, kMemTempAlloc);
    transfer.GetReader().Init(&source, 0, bytes.size());
    target.BinaryRead(transfer);
    transfer.GetReader().End();
    target.CheckConsistency();
    target.AwakeAfterLoad(kAwakeDefault);
    box.QueryComponent<BoxCollider2D>()->SetMaterial(s_Material);

    // Stored iteration counts have no upper bound: a step with settings from the input could run
    // for as long as they ask, so only the components' inputs are stepped.
    if (data[0] % kFuzzTargetKinds != 0)
    {
        PhysicsManager2D& manager = *GetPhysicsManager2DInstance();
        manager.Simulate(*manager.GetPhysicsScene(manager.GetDefaultPhysicsScene()), 0.02f);
    }
    DestroyObjectHighLevel(&box);
    DestroyObjectHighLevel(&ground);
    s_Settings->ResetToDefaults();
    s_Settings->SetGravity(s_Settings->GetGravity());
    s_Material->ResetToDefaults();
    return 0;
}
