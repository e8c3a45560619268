#include "engine/render/wind/TreeWindRegistry.h"
#include <algorithm>
#include <cstring>
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/TimeManager.h"
#include "engine/render/wind/WindManager.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
TreeWindRegistry* s_Registry = nullptr;
constexpr float kMinimumWind = 0.000001f;

// The tree shaders' wind properties, "_ST_WindVector" first; the light layout keeps three of them.
const char* const kTreeWindVectorNames[] = {
    "_ST_WindVector", "_ST_WindGlobal", "_ST_WindBranch", "_ST_WindBranchTwitch", "_ST_WindBranchWhip",
    "_ST_WindBranchAnchor", "_ST_WindBranchAdherences", "_ST_WindTurbulences", "_ST_WindLeaf1Ripple",
    "_ST_WindLeaf1Tumble", "_ST_WindLeaf1Twitch", "_ST_WindLeaf2Ripple", "_ST_WindLeaf2Tumble",
    "_ST_WindLeaf2Twitch", "_ST_WindFrondRipple",
};
const char* const kTreeWindLightVectorNames[] = {"_ST_WindVector", "_ST_WindGlobal", "_ST_WindBranchAdherences"};

template<size_t N>
uint32_t TreeWindLayoutHash(const char* const (&vectorNames)[N])
{
    ShaderPropertySheet sheet(kMemTerrain);
    sheet.ReserveProperties(N + 1);
    sheet.SetFloat(GetShaderPropertyID("_WindEnabled"), 0.0f);
    for (const char* name : vectorNames)
        sheet.SetVector(GetShaderPropertyID(name), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    return sheet.ComputeHash();
}

void WindUpdateStep()
{
    TimeManager* time = FindTimeManager();
    if (s_Registry != nullptr)
        s_Registry->Update(time != nullptr ? float(time->GetCurTime()) : 0.0f);
}

void InstallWindUpdateStep(PlayerLoopStepTable::NativeStepFunction function)
{
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
        if (std::strcmp(GetPlayerLoopStepName(step), "PreUpdate/WindUpdate") == 0)
            GetPlayerLoopStepTable().nativeSteps[step] = function;
}
} // namespace

TreeWindRegistry::TreeWindRegistry()
{
    m_LocalWindAllocator.Init(kMemTerrain, int32_t(sizeof(LocalWind)), int32_t(sizeof(LocalWind)), int32_t(alignof(LocalWind)));
    m_FullLayoutHash = TreeWindLayoutHash(kTreeWindVectorNames);
    m_LightLayoutHash = TreeWindLayoutHash(kTreeWindLightVectorNames);
}

TreeWindRegistry::~TreeWindRegistry()
{
    for (LocalWind* entry : m_LocalWinds)
    {
        entry->~LocalWind();
        m_LocalWindAllocator.Deallocate(entry);
    }
}

void TreeWindRegistry::AddSimulation(TreeWindSimulation& simulation)
{
    m_Simulations.push_back(Entry{&simulation, true});
}

void TreeWindRegistry::MarkDirty(const TreeWindSimulation& simulation)
{
    for (Entry& entry : m_Simulations)
        if (entry.simulation == &simulation)
            entry.dirty = true;
}

void TreeWindRegistry::RemoveSimulation(const TreeWindSimulation& simulation)
{
    m_Simulations.erase(std::remove_if(m_Simulations.begin(), m_Simulations.end(),
                                       [&](const Entry& entry) { return entry.simulation == &simulation; }),
                        m_Simulations.end());
}

TreeWindRegistry::LocalWind* TreeWindRegistry::AddLocalWind(const AABB& bounds, TreeWindSimulation& simulation)
{
    void* block = m_LocalWindAllocator.Allocate();
    if (block == nullptr)
        return nullptr;
    LocalWind* entry = new (block) LocalWind{bounds, &simulation, true};
    m_LocalWinds.push_back(entry);
    return entry;
}

void TreeWindRegistry::RemoveLocalWind(LocalWind* entry)
{
    auto found = std::find(m_LocalWinds.begin(), m_LocalWinds.end(), entry);
    if (found == m_LocalWinds.end())
        return;
    m_LocalWinds.erase(found);
    entry->~LocalWind();
    m_LocalWindAllocator.Deallocate(entry);
}

void TreeWindRegistry::Steer(TreeWindSimulation& simulation, const Vector3f& wind, float time)
{
    const float strength = Magnitude(wind);
    if (strength <= kMinimumWind)
        simulation.SetDirectionAndStrength(simulation.GetDefaultDirection(), strength);
    else
        simulation.SetDirectionAndStrength(wind / strength, strength);
    simulation.Advance(true, double(time));
}

void TreeWindRegistry::Update(float time)
{
    IWind* wind = GetWindInterface();
    if (m_GlobalWindTime != m_LastUpdateTime)
    {
        m_GlobalWind = wind != nullptr ? wind->ComputeWindVector(AABB(Vector3f::zero, Vector3f::zero), 0) : Vector3f::zero;
        m_GlobalWindTime = m_LastUpdateTime;
    }
    for (Entry& entry : m_Simulations)
    {
        if (entry.dirty)
        {
            Steer(*entry.simulation, m_GlobalWind, time);
            entry.dirty = false;
        }
        else
            entry.simulation->SetTime(double(time));
    }
    for (LocalWind* entry : m_LocalWinds)
    {
        if (!entry->needsUpdate)
        {
            entry->simulation->SetTime(double(time));
            continue;
        }
        const Vector3f local = wind != nullptr ? wind->ComputeWindVector(entry->bounds, 1) : Vector3f::zero;
        Steer(*entry->simulation, m_GlobalWind + local, time);
        entry->needsUpdate = false;
    }
    m_LastUpdateTime = time;
}

TreeWindRegistry* GetTreeWindRegistry()
{
    return s_Registry;
}

void CreateTreeWindRegistry()
{
    if (s_Registry != nullptr)
        return;
    s_Registry = REDER_NEW(TreeWindRegistry, kMemTerrain)();
    InstallWindUpdateStep(&WindUpdateStep);
}

void DestroyTreeWindRegistry()
{
    if (s_Registry == nullptr)
        return;
    InstallWindUpdateStep(nullptr);
    REDER_DELETE(s_Registry, kMemTerrain);
    s_Registry = nullptr;
}
