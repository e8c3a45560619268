// Tree wind: the wind simulations of trees, advanced once a frame in "PreUpdate/WindUpdate" from
// the global wind (directional zones) and, for trees with local wind, the spherical zones around
// them. No tree renderer exists in this player, so the registry stays empty; the step still runs.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/memory/FixedSizeBlockAllocator.h"

// What the tree renderer's wind simulation offers.
class TreeWindSimulation
{
public:
    virtual ~TreeWindSimulation() = default;
    // Does nothing when the direction is unchanged.
    virtual void SetDirectionAndStrength(const Vector3f& direction, float strength) = 0;
    virtual void Advance(bool enabled, double time) = 0;
    virtual void SetTime(double time) = 0;
    virtual Vector3f GetDefaultDirection() const = 0;
};

class TreeWindRegistry
{
public:
    struct LocalWind
    {
        AABB bounds;
        TreeWindSimulation* simulation = nullptr;
        bool needsUpdate = false;
    };

    TreeWindRegistry();
    ~TreeWindRegistry();
    TreeWindRegistry(const TreeWindRegistry&) = delete;
    TreeWindRegistry& operator=(const TreeWindRegistry&) = delete;

    void AddSimulation(TreeWindSimulation& simulation);
    void MarkDirty(const TreeWindSimulation& simulation);
    void RemoveSimulation(const TreeWindSimulation& simulation);
    LocalWind* AddLocalWind(const AABB& bounds, TreeWindSimulation& simulation);
    void RemoveLocalWind(LocalWind* entry);

    void Update(float time);
    // Layout hashes of the full and the light tree-wind property sheets, all values zero.
    uint32_t GetFullLayoutHash() const { return m_FullLayoutHash; }
    uint32_t GetLightLayoutHash() const { return m_LightLayoutHash; }

private:
    struct Entry
    {
        TreeWindSimulation* simulation;
        bool dirty;
    };
    static void Steer(TreeWindSimulation& simulation, const Vector3f& wind, float time);

    std::vector<Entry> m_Simulations;
    std::vector<LocalWind*> m_LocalWinds;
    FixedSizeBlockAllocator m_LocalWindAllocator; // "SpeedTreeLocalWind"
    Vector3f m_GlobalWind = Vector3f::zero;
    float m_GlobalWindTime = -1.0f;
    float m_LastUpdateTime = 0.0f;
    uint32_t m_FullLayoutHash = 0;
    uint32_t m_LightLayoutHash = 0;
};

TreeWindRegistry* GetTreeWindRegistry();
// The registry, the tree-wind property-sheet layouts and the "PreUpdate/WindUpdate" step.
void CreateTreeWindRegistry();
void DestroyTreeWindRegistry();
