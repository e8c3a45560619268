#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/physics3d/MeshCooking.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/PhysicsQuery.h"
#include "engine/serialize/StoredValueConverters.h"

using namespace physx;

namespace
{
enum SceneKind
{
    kEmpty = 0,
    kRestingBoxes = 1,
    kStack = 2,
};

// Fills a scene with a ground box and either 100 boxes resting apart or a column of 20, settled.
void Populate(PxPhysics& sdk, PxScene& scene, PxMaterial& material, int kind)
{
    if (kind == kEmpty)
        return;
    PxRigidStatic* ground = sdk.createRigidStatic(PxTransform(PxVec3(0, -0.5f, 0)));
    ground->attachShape(*sdk.createShape(PxBoxGeometry({100, 0.5f, 100}), material));
    scene.addActor(*ground);
    const int count = kind == kRestingBoxes ? 100 : 20;
    for (int i = 0; i < count; ++i)
    {
        const PxVec3 at = kind == kRestingBoxes ? PxVec3(static_cast<float>(i % 10) * 2.0f - 9.0f, 0.5f, static_cast<float>(i / 10) * 2.0f - 9.0f)
                                                : PxVec3(0, 0.5f + static_cast<float>(i), 0);
        PxRigidDynamic* body = sdk.createRigidDynamic(PxTransform(at));
        body->attachShape(*sdk.createShape(PxBoxGeometry({0.5f, 0.5f, 0.5f}), material));
        PxRigidBodyExt::updateMassAndInertia(*body, 1.0f);
        // Keep them awake: the figure is for a step that works, not for sleeping bodies.
        body->setSleepThreshold(0.0f);
        scene.addActor(*body);
    }
}

void StartEngine()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    RegisterStoredValueConverters();
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterPhysicsClasses();
    InitializeTypeRegistry();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
    TimeManager* time = NewObject<TimeManager>();
    time->ResetToDefaults();
    SetGameManagerByIndex(kManagerTimeManager, time);
    PhysicsManager* manager = NewObject<PhysicsManager>();
    manager->ResetToDefaults();
    SetGameManagerByIndex(kManagerPhysicsManager, manager);
}

void BM_KitSimulateFetch(benchmark::State& state)
{
    StartEngine();
    PxPhysics& sdk = *GetPhysXSDK();
    PxSceneDesc desc;
    desc.gravity = {0, -9.81f, 0};
    PxScene* scene = sdk.createScene(desc);
    PxMaterial* material = sdk.createMaterial(0.6f, 0.6f, 0.0f);
    Populate(sdk, *scene, *material, static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        scene->simulate(1.0f / 60.0f);
        scene->fetchResults(true);
    }
    scene->release();
    material->release();
}
BENCHMARK(BM_KitSimulateFetch)->Arg(kEmpty)->Arg(kRestingBoxes)->Arg(kStack)->Unit(benchmark::kMicrosecond);

void BM_ManagerSimulate(benchmark::State& state)
{
    StartEngine();
    PhysicsManager& manager = *GetPhysicsManagerPtr();
    const PhysicsSceneHandle handle = manager.CreatePhysicsScene();
    PhysicsScene& record = *PhysicsManager::GetPhysicsScene(handle);
    Populate(*GetPhysXSDK(), *record.scene, *record.material, static_cast<int>(state.range(0)));
    for (auto _ : state)
        manager.Simulate(handle, 1.0f / 60.0f);
    manager.ReleasePhysicsScene(handle);
}
BENCHMARK(BM_ManagerSimulate)->Arg(kEmpty)->Arg(kRestingBoxes)->Arg(kStack)->Unit(benchmark::kMicrosecond);
// 1,000 static unit boxes on a 10 x 10 x 10 grid and rays from above at each column in turn.
PhysicsSceneHandle MakeBoxField(PhysicsManager& manager)
{
    const PhysicsSceneHandle handle = manager.CreatePhysicsScene();
    PxPhysics& sdk = *GetPhysXSDK();
    PhysicsScene& record = *PhysicsManager::GetPhysicsScene(handle);
    for (int i = 0; i < 1000; ++i)
    {
        PxRigidStatic* box = sdk.createRigidStatic(PxTransform(PxVec3(float(i % 10) * 3.0f, float(i / 100) * 3.0f, float((i / 10) % 10) * 3.0f)));
        PxShape* shape = sdk.createShape(PxBoxGeometry({0.5f, 0.5f, 0.5f}), *record.material);
        box->attachShape(*shape);
        record.scene->addActor(*box);
    }
    return handle;
}

constexpr int kRaysPerIteration = 100000;

Vector3f RayOrigin(int i)
{
    return Vector3f(float(i % 10) * 3.0f, 50.0f, float((i / 10) % 10) * 3.0f);
}

void BM_KitRaycast(benchmark::State& state)
{
    StartEngine();
    PhysicsManager& manager = *GetPhysicsManagerPtr();
    const PhysicsSceneHandle handle = MakeBoxField(manager);
    PxScene& scene = *PhysicsManager::GetPhysicsScene(handle)->scene;
    PxQueryFilterData filter;
    for (auto _ : state)
        for (int i = 0; i < kRaysPerIteration; ++i)
        {
            PxHitBuffer<PxRaycastHit> hit;
            scene.raycast(ToPx(RayOrigin(i)), PxVec3(0, -1, 0), 1000.0f, hit, PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE, filter,
                          nullptr);
            benchmark::DoNotOptimize(hit.hasBlock);
        }
    state.SetItemsProcessed(state.iterations() * kRaysPerIteration);
    manager.ReleasePhysicsScene(handle);
}
BENCHMARK(BM_KitRaycast)->Unit(benchmark::kMillisecond);

void BM_PhysicsRaycast(benchmark::State& state)
{
    StartEngine();
    PhysicsManager& manager = *GetPhysicsManagerPtr();
    const PhysicsSceneHandle handle = MakeBoxField(manager);
    for (auto _ : state)
        for (int i = 0; i < kRaysPerIteration; ++i)
        {
            RaycastHit hit;
            benchmark::DoNotOptimize(PhysicsQuery::Raycast(handle, RayOrigin(i), Vector3f(0, -1, 0), hit, 1000.0f, -5, 0));
        }
    state.SetItemsProcessed(state.iterations() * kRaysPerIteration);
    manager.ReleasePhysicsScene(handle);
}
BENCHMARK(BM_PhysicsRaycast)->Unit(benchmark::kMillisecond);

// A hanging chain: a kinematic top link and ten dynamic links, each hinged to the one above.
void BM_HingeChainStep(benchmark::State& state)
{
    StartEngine();
    PhysicsManager& manager = *GetPhysicsManagerPtr();
    const PhysicsSceneHandle handle = manager.CreatePhysicsScene();
    PhysicsScene& record = *PhysicsManager::GetPhysicsScene(handle);
    PxPhysics& sdk = *GetPhysXSDK();
    std::vector<PxRigidDynamic*> links;
    std::vector<PxJoint*> hinges;
    for (int i = 0; i < 11; ++i)
    {
        PxRigidDynamic* link = sdk.createRigidDynamic(PxTransform(PxVec3(static_cast<float>(i), 20.0f, 0)));
        link->attachShape(*sdk.createShape(PxSphereGeometry(0.3f), *record.material));
        PxRigidBodyExt::updateMassAndInertia(*link, 1.0f);
        link->setSleepThreshold(0.0f);
        if (i == 0)
            link->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
        record.scene->addActor(*link);
        if (i > 0)
            hinges.push_back(PxRevoluteJointCreate(sdk, links.back(), PxTransform(PxVec3(0.5f, 0, 0)), link, PxTransform(PxVec3(-0.5f, 0, 0))));
        links.push_back(link);
    }
    for (auto _ : state)
        manager.Simulate(handle, 1.0f / 60.0f);
    for (PxJoint* hinge : hinges)
        hinge->release();
    manager.ReleasePhysicsScene(handle);
}
BENCHMARK(BM_HingeChainStep)->Unit(benchmark::kMicrosecond);

// Rays straight down onto a bumpy terrain of N x N cells (2N² triangles) cooked into one static
// mesh: the cost of a mesh ray should grow with the tree's depth, not the triangle count.
void BM_KitRaycastTerrain(benchmark::State& state)
{
    StartEngine();
    const int cells = static_cast<int>(state.range(0));
    std::vector<Vector3f> points;
    std::vector<uint32_t> indices;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            points.emplace_back(float(x), std::sin(float(x) * 0.7f) * std::cos(float(z) * 0.4f), float(z));
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x)
        {
            const uint32_t a = uint32_t(z * (cells + 1) + x), b = a + 1, c = a + uint32_t(cells) + 1, d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    const std::vector<uint8_t> bytes = CookTriangleMesh(points, indices, false);
    PxTriangleMesh* mesh = CreateTriangleMeshFromCookedData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const PxTriangleMeshGeometry geometry(mesh);
    const PxTransform pose(PxVec3(0, 0, 0));
    constexpr int kRays = 10000;
    for (auto _ : state)
        for (int i = 0; i < kRays; ++i)
        {
            PxRaycastHit hit;
            const PxVec3 origin(float(i % 97) * float(cells) / 97.0f + 0.3f, 10, float(i % 89) * float(cells) / 89.0f + 0.3f);
            benchmark::DoNotOptimize(PxGeometryQuery::raycast(origin, PxVec3(0, -1, 0), geometry, pose, 100, 0, 1, &hit));
        }
    state.counters["rays/s"] = benchmark::Counter(double(state.iterations()) * kRays, benchmark::Counter::kIsRate);
    mesh->release();
}
BENCHMARK(BM_KitRaycastTerrain)->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    InitializeSynchronousJobQueues();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
