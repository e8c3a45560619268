// The Linux stand-in's objects behind the kit's interface: plain C++ bodies, shapes and a scene that
// steps them. Only the stand-in's own sources and tests include this.
#pragma once
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>
#include "engine/physics3d/physx/PhysXApi.h"

namespace physx
{
namespace standin
{
class SceneImpl;
class ShapeImpl;

struct Contact
{
    PxVec3 position;
    PxVec3 normal; // from the first shape towards the second
    float separation = 0;
    float normalImpulse = 0, tangentImpulse[2] = {0, 0};
};

struct Manifold
{
    PxVec3 normal;
    Contact points[4];
    int count = 0;
};

// What the stand-in keeps for every actor, static or dynamic.
struct ActorState
{
    PxRigidActor* self = nullptr;
    bool dynamic = false;
    SceneImpl* scene = nullptr;
    PxTransform pose;
    std::vector<ShapeImpl*> shapes;
    PxU8 actorFlags = 0;
    // Dynamic only.
    float mass = 1, invMass = 1;
    PxVec3 inertia{1, 1, 1}, invInertia{1, 1, 1};
    PxTransform cmass;
    PxVec3 linearVelocity, angularVelocity;
    PxVec3 force, torque;           // accelerations from eFORCE/eACCELERATION, applied at the next step
    float linearDamping = 0, angularDamping = 0.05f, maxAngularVelocity = 7, maxDepenetrationVelocity = 1e32f;
    PxU8 bodyFlags = 0, lockFlags = 0;
    bool hasTarget = false;
    PxTransform target;
    bool sleeping = false;
    float sleepTimer = 0, sleepThreshold = 0.005f;
    PxU32 positionIterations = 4, velocityIterations = 1;
    bool kinematic() const { return (bodyFlags & PxRigidBodyFlag::eKINEMATIC) != 0; }
    bool movable() const { return dynamic && !kinematic(); }
    bool awake() const { return movable() && !sleeping; } // the solver moves it
    PxVec3 centerOfMass() const { return pose.transform(cmass.p); }
};

class ShapeImpl final : public PxShape
{
public:
    ShapeImpl(const PxGeometry& geometry, PxMaterial& material, PxShapeFlags flags);
    void release() override;
    PxGeometryType::Enum getGeometryType() const override { return type; }
    void setGeometry(const PxGeometry& geometry) override;
    bool getBoxGeometry(PxBoxGeometry& g) const override;
    bool getSphereGeometry(PxSphereGeometry& g) const override;
    bool getTriangleMeshGeometry(PxTriangleMeshGeometry& g) const override;
    bool getConvexMeshGeometry(PxConvexMeshGeometry& g) const override;
    void setLocalPose(const PxTransform& pose) override { localPose = pose; }
    PxTransform getLocalPose() const override { return localPose; }
    void setSimulationFilterData(const PxFilterData& data) override;
    PxFilterData getSimulationFilterData() const override { return simulationFilter; }
    void setQueryFilterData(const PxFilterData& data) override { queryFilter = data; }
    PxFilterData getQueryFilterData() const override { return queryFilter; }
    void setFlag(PxShapeFlag::Enum flag, bool value) override;
    PxShapeFlags getFlags() const override { return flags; }
    void setMaterials(PxMaterial* const* materials, PxU16 count) override { if (count > 0) material = materials[0]; }
    PxMaterial* getMaterial() const override { return material; }
    void setContactOffset(PxReal offset) override { contactOffset = offset; }
    void setRestOffset(PxReal offset) override { restOffset = offset; }
    PxReal getRestOffset() const override { return restOffset; }
    PxRigidActor* getActor() const override { return actor ? actor->self : nullptr; }

    PxTransform worldPose() const { return actor->pose.transform(localPose); }
    PxBounds3 worldBounds() const;

    PxGeometryType::Enum type;
    PxVec3 halfExtents;
    float radius = 0;
    PxTriangleMesh* triangleMesh = nullptr; // the caller keeps it alive while the shape uses it
    PxConvexMesh* convexMesh = nullptr;     // the same
    PxTransform localPose;
    PxFilterData simulationFilter, queryFilter;
    PxShapeFlags flags;
    PxMaterial* material;
    float contactOffset = 0.02f, restOffset = 0;
    ActorState* actor = nullptr;
    PxU32 id = 0;
    SceneImpl* lastScene = nullptr; // reports queued there may still name this shape
    ~ShapeImpl() override;
};

struct PairState
{
    ShapeImpl* shapes[2] = {nullptr, nullptr};
    bool filtered = false, killed = false, trigger = false, touching = false, touchedThisStep = false;
    bool speculativeOnly = false; // solved this step without touching
    PxPairFlags pairFlags;
    Manifold manifold;
};

class SceneImpl final : public PxScene
{
public:
    explicit SceneImpl(const PxSceneDesc& desc);
    ~SceneImpl() override;
    void release() override { delete this; }
    void addActor(PxRigidActor& actor) override;
    void removeActor(PxRigidActor& actor, bool wakeOnLostTouch = true) override;
    PxU32 getNbActors() const override { return static_cast<PxU32>(actors.size()); }
    void getSimulationStatistics(PxSimulationStatistics& statistics) const override;
    void setGravity(const PxVec3& g) override { gravity = g; }
    PxVec3 getGravity() const override { return gravity; }
    void setBounceThresholdVelocity(PxReal v) override { bounceThreshold = v; }
    void setFrictionType(PxFrictionType::Enum type) override { frictionType = type; }
    PxFrictionType::Enum getFrictionType() const override { return frictionType; }
    void setSimulationEventCallback(PxSimulationEventCallback* callback) override { eventCallback = callback; }
    void setFilterShaderData(const void* data, PxU32 size) override;
    void resetFiltering(PxRigidActor& actor) override;
    bool simulate(PxReal elapsedTime, PxBaseTask* completion = nullptr) override;
    bool checkResults(bool block = false) override;
    bool fetchResults(bool block = false, PxU32* errorState = nullptr) override;
    PxU32 addBroadPhaseRegion(const PxBroadPhaseRegion& region, bool populateRegion = false) override;
    PxU32 getNbBroadPhaseRegions() const override { return static_cast<PxU32>(regions.size()); }
    PxRigidActor** getActiveActors(PxU32& count) override;
    PxCpuDispatcher* getCpuDispatcher() const override { return dispatcher; }
    PxSceneFlags getFlags() const override { return sceneFlags; }
    bool raycast(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, PxRaycastCallback& hits, PxU16 hitFlags,
                 const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const override;
    bool sweep(const PxGeometry& geometry, const PxTransform& pose, const PxVec3& unitDir, PxReal distance, PxSweepCallback& hits, PxU16 hitFlags,
               const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const override;
    bool overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hits, const PxQueryFilterData& filterData,
                 PxQueryFilterCallback* filterCall) const override;

    // Shapes attached to or detached from an actor of this scene.
    void ShapeAdded(ShapeImpl& shape);
    void ShapeRemoved(ShapeImpl& shape, bool wakeOnLostTouch);
    void WakeBodiesTouching(ShapeImpl& shape);
    // A deleted shape: queued reports lose it and say it was removed.
    void ForgetShape(ShapeImpl& shape);
    static bool IsLive(const SceneImpl* scene);
    void Step(float dt); // the step task's work
    void FinishStep();

    struct QueuedContact
    {
        PxContactPairHeader header;
        std::vector<PxContactPair> pairs;
        std::vector<std::vector<PxContactPairPoint>> points;
    };
    std::vector<QueuedContact> queuedContacts;
    std::vector<PxTriggerPair> queuedTriggers;
    std::vector<PxConstraintInfo> queuedBreaks;

private:
    void IntegrateVelocities(float dt);
    void FindPairs(float dt);
    // Points are kept up to the contact offset plus how far the shapes may close in this step.
    void UpdatePair(PairState& pair, float speculativeDistance);
    void Solve(float dt);
    void IntegratePositions(float dt);
    void UpdateSleep(float dt);
    void CollectReports();
    void ReportLostPairsOf(ShapeImpl& shape, bool removed);

    PxVec3 gravity;
    PxSimulationFilterShader filterShader;
    std::vector<unsigned char> filterData;
    PxSimulationEventCallback* eventCallback;
    PxCpuDispatcher* dispatcher;
    PxSceneFlags sceneFlags;
    float bounceThreshold;
    PxFrictionType::Enum frictionType = PxFrictionType::ePATCH;
    PxU32 solverIterations;
    std::vector<ActorState*> actors;
    std::vector<ShapeImpl*> shapes;
    std::map<std::pair<PxU32, PxU32>, PairState> pairs; // ordered by shape id: one deterministic order
    std::vector<PxBroadPhaseRegion> regions;
    std::vector<PxRigidActor*> activeActors;
    PxU32 nextShapeId = 1;

    // Reports made by the step, delivered by fetchResults.
    std::vector<QueuedContact> stepContacts;
    std::vector<PxTriggerPair> stepTriggers;

    bool simulating = false;
    PxBaseTask* completion = nullptr;
    std::mutex mutex;
    std::condition_variable done;
    bool stepDone = true;
};

// Collision tests between two shapes at world poses; false when they are farther apart than margin.
bool CollideShapes(const ShapeImpl& a, const PxTransform& poseA, const ShapeImpl& b, const PxTransform& poseB, float margin, Manifold& out);
ActorState* StateOf(PxRigidActor* actor);
// Joints of the scene's actors hold their anchors together; a joint past its break force breaks.
void SolveJoints(SceneImpl& scene, float dt, PxU32 iterations);
// A bounding-volume tree over a mesh's triangles: leaves hold runs of `order`, inner nodes have
// their two children at `left` and `left + 1`.
struct TriangleTree
{
    struct Node
    {
        PxVec3 low, high;
        PxU32 left = 0;  // first child, or first entry of `order` for a leaf
        PxU32 count = 0; // triangles of a leaf; 0 for an inner node
    };
    std::vector<Node> nodes;
    std::vector<PxU32> order;
};

// Every triangle mesh of the stand-in: read from cooked bytes, with its tree built as it is read.
class CookedTriangleMesh final : public PxTriangleMesh
{
public:
    void release() override { delete this; }
    PxU32 getNbVertices() const override { return static_cast<PxU32>(vertices.size()); }
    const PxVec3* getVertices() const override { return vertices.data(); }
    PxU32 getNbTriangles() const override { return static_cast<PxU32>(indices.size() / 3); }
    const void* getTriangles() const override { return indices.data(); }
    const PxU32* getTrianglesRemap() const override { return remap.data(); }

    std::vector<PxVec3> vertices;
    std::vector<PxU32> indices;
    std::vector<PxU32> remap;
    TriangleTree tree;
};

// Every convex mesh of the stand-in: the hull's vertices, its outward triangles and their planes.
class CookedConvexMesh final : public PxConvexMesh
{
public:
    struct Plane
    {
        PxVec3 normal;
        float offset; // normal . x = offset on the plane
    };
    void release() override { delete this; }
    PxU32 getNbVertices() const override { return static_cast<PxU32>(vertices.size()); }
    const PxVec3* getVertices() const override { return vertices.data(); }
    PxU32 getNbTriangles() const override { return static_cast<PxU32>(indices.size() / 3); }
    const PxU32* getTriangles() const override { return indices.data(); }
    PxBounds3 getLocalBounds() const override { return bounds; }

    std::vector<PxVec3> vertices;
    std::vector<PxU32> indices;
    std::vector<Plane> planes;
    PxBounds3 bounds;
};

// A cooked convex hull read back with its counts, indices and faces checked; null otherwise.
PxConvexMesh* ReadCookedConvexMesh(PxInputStream& stream);
// Queries against a hull in its local space. The ray's entry (a ray starting inside finds nothing);
// the closest point of the hull's surface, or false when the point is inside.
bool RaycastConvexMesh(const CookedConvexMesh& mesh, const PxVec3& origin, const PxVec3& dir, float maxDist, float& distance, PxVec3& normal);
bool ClosestPointOnConvexMesh(const CookedConvexMesh& mesh, const PxVec3& point, PxVec3& closest);
// Separating axes between the hull and a box of those half extents at that pose (hull space).
bool ConvexMeshOverlapsBox(const CookedConvexMesh& mesh, const PxVec3& halfExtents, const PxTransform& boxPose);

// A cooked triangle mesh read back with every count, index and remap entry checked; null otherwise.
PxTriangleMesh* ReadCookedTriangleMesh(PxInputStream& stream);
void BuildTriangleTree(CookedTriangleMesh& mesh);
// The nearest triangle the ray (in the mesh's local space) crosses from either side within
// maxDist; of triangles at one distance the lowest index, as a plain walk over all would find.
bool RaycastTriangleMesh(const CookedTriangleMesh& mesh, const PxVec3& origin, const PxVec3& dir, float maxDist, PxU32& triangle, float& distance,
                         float& u, float& v);
// The nearest point of the mesh's surface within maxDistance of the point; false when none is.
bool ClosestPointOnTriangleMesh(const CookedTriangleMesh& mesh, const PxVec3& point, float maxDistance, PxVec3& closest);
// Whether any triangle touches the box of those half extents at that pose (mesh space).
bool TriangleMeshOverlapsBox(const CookedTriangleMesh& mesh, const PxVec3& halfExtents, const PxTransform& boxPose);
// A released actor leaves every joint that named it.
void ForgetJointActor(PxRigidActor& actor);
// Which height-field implementation the SDK was last given; no height field exists in this
// build, so it is only recorded.
enum class HeightFieldKind { kNone, kClassic, kUnified };
HeightFieldKind RegisteredHeightFields();
} // namespace standin
} // namespace physx
