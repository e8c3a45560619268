#include "engine/physics3d/PhysXIntegration.h"
#include <cstdio>
#include <cstdlib>
#include <thread>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/SimulationCallbacks.h"

using namespace physx;

void* NovodexAllocator::allocate(size_t size, const char*, const char*, int)
{
    return REDER_MALLOC_ALIGNED(kMemPhysics, size, 16);
}

void NovodexAllocator::deallocate(void* ptr)
{
    REDER_FREE(kMemPhysics, ptr);
}

void ErrorStream::reportError(PxErrorCode::Enum code, const char* message, const char* file, int line)
{
    if (code == PxErrorCode::eDEBUG_WARNING || code == PxErrorCode::ePERF_WARNING)
        return;
    char text[10240];
    std::snprintf(text, sizeof(text), "[Physics.PhysX] %s", message ? message : "");
    if (code == PxErrorCode::eDEBUG_INFO)
    {
        LogString(text);
        return;
    }
    DebugStringToFile(text, file ? file : "", line, kError);
}

namespace
{
void RunKitTask(void* data)
{
    PxBaseTask* task = static_cast<PxBaseTask*>(data);
    task->run();
    task->release();
}
} // namespace

void PhysxJobDispatcher::submitTask(PxBaseTask& task)
{
    if (GetJobQueue() == nullptr)
    {
        RunKitTask(&task);
        return;
    }
    ScheduleJob(&RunKitTask, &task);
}

PxU32 PhysxJobDispatcher::getWorkerCount() const
{
    return static_cast<PxU32>(GetJobQueueWorkerCount() + 1);
}

PhysXObjects& GetPhysXObjects()
{
    static PhysXObjects s_Objects;
    return s_Objects;
}

void StartPhysXKit()
{
    PhysXObjects& kit = GetPhysXObjects();
    if (kit.physics != nullptr)
        return;
    kit.foundation = PxCreateFoundation(0x01000000, kit.allocator, kit.errors);
    if (kit.foundation == nullptr)
    {
        ErrorString("Couldn't load physics");
        return;
    }
    PxTolerancesScale scale;
    scale.length = 1.0f;
    scale.mass = 1000.0f;
    scale.speed = 10.0f;
    kit.physics = PxCreatePhysics(0x03040200, *kit.foundation, scale);
    if (kit.physics == nullptr)
    {
        ErrorString("Couldn't load physics");
        return;
    }
    if (!PxInitExtensions(*kit.physics, nullptr))
        ErrorString("PxInitExtensions failed!");
    kit.defaultMaterial = kit.physics->createMaterial(0.6f, 0.6f, 0.0f);
    kit.cooking = PxCreateCooking(0x03040200, *kit.foundation, PxCookingParams(scale));
}

void StopPhysXKit()
{
    PhysXObjects& kit = GetPhysXObjects();
    if (kit.defaultMaterial)
        kit.defaultMaterial->release();
    kit.defaultMaterial = nullptr;
    if (kit.cooking)
        kit.cooking->release();
    kit.cooking = nullptr;
    if (kit.physics)
    {
        PxCloseExtensions();
        kit.physics->release();
    }
    if (kit.foundation)
        kit.foundation->release();
    kit.physics = nullptr;
    kit.foundation = nullptr;
}

PxFilterFlags PhysicsFilterShader(PxFilterObjectAttributes attributes0, PxFilterData data0, PxFilterObjectAttributes attributes1, PxFilterData data1,
                                  PxPairFlags& pairFlags, const void*, PxU32)
{
    if ((data0.word2 & kFilterNoCollisionDetection) || (data1.word2 & kFilterNoCollisionDetection) ||
        ((data0.word2 & kFilterMeshGeometry) && (data1.word2 & kFilterMeshGeometry)))
        return PxFilterFlag::eSUPPRESS;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        if (manager->GetIgnoreCollision(static_cast<int>(data0.word0 & 0xFF), static_cast<int>(data1.word0 & 0xFF)) ||
            manager->IsPairIgnored(data0, data1))
            return PxFilterFlag::eSUPPRESS;
    }
    PxU16 flags = static_cast<PxU16>((data0.word0 | data1.word0) >> 8);
    flags |= (PxFilterObjectIsTrigger(attributes0) || PxFilterObjectIsTrigger(attributes1)) ? PxPairFlag::eTRIGGER_DEFAULT : PxPairFlag::eCONTACT_DEFAULT;
    if (((data0.word2 & (data1.word2 >> 2)) | (data1.word2 & (data0.word2 >> 2))) & 0x3FF3)
        flags |= PxPairFlag::eDETECT_CCD_CONTACT | PxPairFlag::eSOLVE_CONTACT;
    pairFlags = PxPairFlags(flags, 0);
    return PxFilterFlag::eDEFAULT;
}

void PrepareCompletionTask(CompletionTask& task, physx::PxScene& scene)
{
    task.m_Scene = &scene;
    task.setContinuation(nullptr);
    task.m_Done.store(false, std::memory_order_release);
    while (task.getReference() > 0)
        task.removeReference();
    task.addReference();
}

void WaitForCompletionTask(const CompletionTask& task)
{
    // With no worker threads the main thread runs the step's jobs itself.
    while (!task.IsDone())
        if (!ExecuteOneJobQueueJob())
            std::this_thread::yield();
}

void CreateKitScene(PhysicsScene& record, const PhysicsManager* settings)
{
    PxPhysics* sdk = GetPhysXSDK();
    if (sdk == nullptr)
        return;
    if (settings == nullptr || settings->GetEnableUnifiedHeightmaps())
        PxRegisterUnifiedHeightFields(*sdk);
    else
        PxRegisterHeightFields(*sdk);
    PxSceneDesc desc;
    desc.bounceThresholdVelocity = 0.2f * sdk->getTolerancesScale().speed;
    desc.gravity = {0, -9.81f, 0};
    desc.cpuDispatcher = &GetPhysXObjects().dispatcher;
    desc.filterShader = &PhysicsFilterShader;
    desc.flags = PxSceneFlags(PxSceneFlag::eENABLE_PCM) | PxSceneFlag::eENABLE_TRIGGER_PAIR_REPORTS | PxSceneFlag::eENABLE_CCD;
    int subdivisions = 1;
    bool multiBox = false;
    if (settings)
    {
        if (settings->GetEnableAdaptiveForce())
            desc.flags |= PxSceneFlag::eADAPTIVE_FORCE;
        const Vector3f& g = settings->GetGravity();
        desc.gravity = {g.x, g.y, g.z};
        desc.bounceThresholdVelocity = settings->GetBounceThreshold();
        if (settings->GetContactPairsMode() & 1)
            desc.flags |= PxSceneFlag::eENABLE_KINEMATIC_PAIRS;
        if (settings->GetContactPairsMode() & 2)
            desc.flags |= PxSceneFlag::eENABLE_KINEMATIC_STATIC_PAIRS;
        if (settings->GetEnableEnhancedDeterminism())
            desc.flags |= PxSceneFlag::eENABLE_ENHANCED_DETERMINISM;
        multiBox = settings->GetBroadphaseType() == 1;
        subdivisions = settings->GetWorldSubdivisions();
    }
    record.scene = sdk->createScene(desc);
    if (settings)
        record.scene->setFrictionType(static_cast<PxFrictionType::Enum>(settings->GetFrictionType()));
    if (multiBox && subdivisions > 0 && settings)
    {
        const AABB& world = settings->GetWorldBounds();
        PxBounds3 bounds{{world.m_Center.x - world.m_Extent.x, world.m_Center.y - world.m_Extent.y, world.m_Center.z - world.m_Extent.z},
                         {world.m_Center.x + world.m_Extent.x, world.m_Center.y + world.m_Extent.y, world.m_Center.z + world.m_Extent.z}};
        std::vector<PxBounds3> regions(static_cast<size_t>(subdivisions) * static_cast<size_t>(subdivisions));
        const PxU32 count = PxBroadPhaseExt::createRegionsFromWorldBounds(regions.data(), bounds, static_cast<PxU32>(subdivisions), 1);
        for (PxU32 i = 0; i < count; ++i)
        {
            PxBroadPhaseRegion region;
            region.bounds = regions[i];
            record.regionHandles.push_back(record.scene->addBroadPhaseRegion(region, false));
        }
    }
    record.callbackReceiver = new SimulationCallbackReceiver();
    record.scene->setSimulationEventCallback(record.callbackReceiver);
    record.controllerManager = PxCreateControllerManager(*record.scene);
    record.material = sdk->createMaterial(1.0f, 1.0f, 0.01f);
}

void ReleaseKitScene(PhysicsScene& record)
{
    if (record.material)
        record.material->release();
    if (record.controllerManager)
        record.controllerManager->release();
    record.regionHandles.clear();
    if (record.scene)
        record.scene->release();
    if (record.callbackReceiver)
        record.callbackReceiver->Clear();
    delete record.callbackReceiver;
    record.callbackReceiver = nullptr;
    record.material = nullptr;
    record.controllerManager = nullptr;
    record.scene = nullptr;
}

bool IsKitSceneEmpty(const PhysicsScene& record)
{
    return record.scene != nullptr && record.scene->getNbActors() == 0;
}
