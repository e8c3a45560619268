// One 2D physics scene: a solver world with its ground body, the contact filter, listener and
// bookkeeping, the ignored collider pairs, the interpolation records and the 64 depth lists
// that order the write-back of poses, parents before children.
#pragma once
#include <cstdint>
#include <utility>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/physics2d/IPhysics2D.h"

class Collider2D;
class Rigidbody2D;
class p2PhysicsWorld;
struct p2RigidBody;
class PhysicsContacts2D;
class WorldContactFilter2D;
class Joint2D;
class WorldContactListener2D;
struct Rigidbody2DInterpolation;

// Ordered (lower instance ID first) collider pairs, as keys of hash tables.
typedef std::pair<const Collider2D*, const Collider2D*> ColliderPairKey;
struct ColliderPairHash
{
    size_t operator()(const ColliderPairKey& key) const
    {
        uint64_t a = uint64_t(reinterpret_cast<uintptr_t>(key.first));
        uint64_t b = uint64_t(reinterpret_cast<uintptr_t>(key.second));
        uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
        return size_t(h ^ (h >> 29));
    }
};
ColliderPairKey MakeColliderPairKey(const Collider2D* a, const Collider2D* b);

inline constexpr int32_t kPhysics2DDepthListCount = 64;

class PhysicsScene2D
{
public:
    PhysicsScene2D(PhysicsSceneHandle2D handle, MemLabelId label);
    ~PhysicsScene2D();
    PhysicsScene2D(const PhysicsScene2D&) = delete;
    PhysicsScene2D& operator=(const PhysicsScene2D&) = delete;

    // A world with gravity from the settings, its ground body, filter, listener and contacts.
    void CreateWorld();
    // Contacts, listener and filter go first, then the ground body and the world; the ignored
    // pairs are emptied.
    void DestroyWorld();
    // No world, or only a ground body without shapes and joints: not stepped, not queried.
    bool IsEmpty() const;

    PhysicsSceneHandle2D GetHandle() const { return m_Handle; }
    p2PhysicsWorld* GetWorld() const { return m_World; }
    p2RigidBody* GetGroundBody() const { return m_GroundBody; }
    PhysicsContacts2D& GetContacts() const { return *m_Contacts; }

    // Ignored collider pairs.
    void IgnoreCollision(Collider2D* collider1, Collider2D* collider2, bool ignore);
    bool IsIgnoringCollision(const Collider2D* collider1, const Collider2D* collider2) const;
    void RemoveIgnoredCollisions(const Collider2D* collider);
    size_t GetIgnoredPairCount() const { return m_IgnoredPairs.size(); }

    // Joints that may break, in the order of their last creation.
    void AddBreakableJoint(Joint2D* joint);
    void RemoveBreakableJoint(Joint2D* joint);
    const dynamic_array<Joint2D*>& GetBreakableJoints() const { return m_BreakableJoints; }
    void CheckJointBreaks(float step);

    // Depth lists: depth = ancestors of the body's transform, at most 63.
    void AddToDepthList(Rigidbody2D& body);
    void RemoveFromDepthList(Rigidbody2D& body);
    // The first body of the list for the depth, clamped to 0 .. 63.
    Rigidbody2D* GetDepthList(int32_t depth) const
    {
        return m_DepthHeads[depth < 0 ? 0 : (depth >= kPhysics2DDepthListCount ? kPhysics2DDepthListCount - 1 : depth)];
    }

    // Step of the world: the contacts' stamp advances first.
    void Step(float step, int32_t velocityIterations, int32_t positionIterations);
    // Interpolation records: the job before the step, and the two passes of InterpolatePoses.
    // Each over the records [first, first + count), as one range of a parallel-for job.
    void StorePreviousPoses(size_t first, size_t count);
    void ComputeInterpolatedPoses(size_t first, size_t count, float fraction, float elapsed);
    void WriteInterpolatedPoses();
    dynamic_array<Rigidbody2DInterpolation*>& GetInterpolationList() { return m_Interpolation; }
    bool IsInterpolationListDirty() const { return m_InterpolationDirty; }
    void SetInterpolationListDirty(bool dirty) { m_InterpolationDirty = dirty; }

    double m_LastSimulationTime = 0.0;
    float m_LastSimulationStep = 0.0f;
    bool m_Simulating = false;

private:
    MemLabelId m_Label;
    PhysicsSceneHandle2D m_Handle;
    p2PhysicsWorld* m_World = nullptr;
    p2RigidBody* m_GroundBody = nullptr;
    WorldContactFilter2D* m_Filter = nullptr;
    WorldContactListener2D* m_Listener = nullptr;
    PhysicsContacts2D* m_Contacts = nullptr;
    core::hash_set<ColliderPairKey, ColliderPairHash> m_IgnoredPairs;
    dynamic_array<Rigidbody2DInterpolation*> m_Interpolation;
    Rigidbody2D* m_DepthHeads[kPhysics2DDepthListCount] = {};
    Rigidbody2D* m_DepthTails[kPhysics2DDepthListCount] = {};
    bool m_InterpolationDirty = true;
    dynamic_array<Joint2D*> m_BreakableJoints;
};
