// Stored fields of the 3D physics classes: the first byte picks PhysicsManager, Rigidbody,
// BoxCollider, SphereCollider or HingeJoint, the rest is read as that object's binary form; the
// object is then repaired and awakened as loading does, and the default scene is stepped once.
#include <cstdlib>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/HingeJoint.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "fuzz/FuzzSupport.h"

namespace
{
constexpr uint32_t kComponentReadFlags = kTransferSerializedCopy;
constexpr uint8_t kFuzzTargetKinds3D = 5;
PhysicsManager* s_Manager = nullptr;

GameObject& MakeFuzzBody3D(float y, bool withBody)
{
    GameObject& gameObject = *CreateGameObject("Body", {"Transform"});
    gameObject.GetTransform()->SetPosition(Vector3f(0.0f, y, 0.0f));
    core::string error;
    if (withBody)
        AddComponent(gameObject, TypeOf<Rigidbody>(), nullptr, error);
    AddComponent(gameObject, TypeOf<BoxCollider>(), nullptr, error);
    AddComponent(gameObject, TypeOf<SphereCollider>(), nullptr, error);
    if (withBody)
        AddComponent(gameObject, TypeOf<HingeJoint>(), nullptr, error);
    return gameObject;
}

Object& Target3D(uint8_t kind, GameObject& body)
{
    switch (kind % kFuzzTargetKinds3D)
    {
    case 0: return *s_Manager;
    case 1: return *body.QueryComponent<Rigidbody>();
    case 2: return *body.QueryComponent<BoxCollider>();
    case 3: return *body.QueryComponent<SphereCollider>();
    default: return *body.QueryComponent<HingeJoint>();
    }
}

void WriteSeeds3D()
{
    GameObject& body = MakeFuzzBody3D(1.0f, true);
    const char* names[kFuzzTargetKinds3D] = {"manager", "rigidbody", "box", "sphere", "hinge"};
    for (uint8_t kind = 0; kind < kFuzzTargetKinds3D; ++kind)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.push_back(kind);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(kComponentReadFlags);
        transfer.GetWriter().Init(&sink);
        Target3D(kind, body).BinaryWrite(transfer);
        transfer.GetWriter().Finish();
        WriteFuzzSeed(names[kind], bytes.data(), bytes.size());
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    InitializeSynchronousJobQueues();
    StartFuzzObjectModel(&RegisterPhysicsClasses);
    TimeManager* time = NewObject<TimeManager>();
    time->ResetToDefaults();
    SetGameManagerByIndex(kManagerTimeManager, time);
    s_Manager = NewObject<PhysicsManager>();
    s_Manager->ResetToDefaults();
    SetGameManagerByIndex(kManagerPhysicsManager, s_Manager);
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds3D();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LogCapture quiet;
    GameObject& ground = MakeFuzzBody3D(-1.0f, false);
    GameObject& body = MakeFuzzBody3D(0.0f, true);
    Object& target = Target3D(data[0], body);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(kComponentReadFlags, kMemTempAlloc);
    transfer.GetReader().Init(&source, 0, bytes.size());
    target.BinaryRead(transfer);
    transfer.GetReader().End();
    target.CheckConsistency();
    target.AwakeAfterLoad(kAwakeDefault);
    s_Manager->Simulate(s_Manager->GetDefaultPhysicsSceneHandle(), 0.02f);
    DestroyObjectHighLevel(&body);
    DestroyObjectHighLevel(&ground);
    s_Manager->ResetToDefaults();
    return 0;
}
