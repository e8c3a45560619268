// Probe anchors: a renderer may choose its probes from another Transform's position. The manager
// counts the renderers per anchor, caches each anchor's world position and keeps it current through
// a Transform change system; a hierarchy change system marks re-parented anchors for the next
// Update. Main thread only.
#pragma once
#include <cstdint>
#include "engine/core/containers/HashMap.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/Object.h"

class ReflectionProbeAnchorManager
{
public:
    struct Entry
    {
        uint32_t pending = 1;
        int32_t referenceCount = 0;
        Vector3f position{0.0f, 0.0f, 0.0f};
    };

    static void Create();
    static void Destroy();
    // Null outside Create / Destroy.
    static ReflectionProbeAnchorManager* Get();

    void AddAnchor(InstanceID anchor);
    void RemoveAnchor(InstanceID anchor);
    // Resolves pending anchors, then refreshes the positions of the anchors that moved.
    void Update();
    // The box, probe index and importance probes are chosen by for a node with these bounds.
    void GetProbeBox(InstanceID anchor, const AABB& nodeBounds, AABB& box, int16_t& probeIndex, int16_t& importance) const;
    Vector3f GetAnchorPosition(InstanceID anchor) const;
    // False without a manager.
    static bool HasAnchor(InstanceID anchor);

    const Entry* FindEntry(InstanceID anchor) const;
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    ReflectionProbeAnchorManager();
    ~ReflectionProbeAnchorManager();
    static void OnHierarchyChanged(const struct TransformAccess* accesses, uint32_t count);
    void SetInterest(InstanceID anchor, bool interested);
    void Resolve(InstanceID anchor, Entry& entry);

    core::hash_map<InstanceID, Entry> m_Anchors;
    core::hash_set<InstanceID> m_Pending;
    int32_t m_ChangeSystem = -1;
    int32_t m_HierarchySystem = -1;
};
