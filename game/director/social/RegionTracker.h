// Region membership: a grid definition of rectangular regions, the run-time grid that tells its
// occupants when they enter or leave a region, the component hosting one grid, and the tracker
// component that follows which regions its object is in.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/director/social/FloatingMessage.h"
#include "game/director/social/RegionRecord.h"

class RegionTracker;

class RegionGrid final : public System::Object
{
    REDER_CLASS(RegionGrid, System::Object);
    Ref<RegionGridEntry> Insert(const Ref<RegionTracker>& owner, float width, float height, float x, float y);
    // Moves the entry and tells its owner of every region left, then of every region entered, in
    // the definition's order.
    void Move(const Ref<RegionGridEntry>& entry, RederEngine::Vector3 position, float width, float height);

    Ref<System::Array<RegionRecord>> regions;
};

class RegionGridDefinition final : public RederEngine::ScriptableObject
{
    REDER_CLASS(RegionGridDefinition, RederEngine::ScriptableObject);
    void ctor() { cellsPerUnit = 1; }
    Ref<RegionGrid> Build();
    Ref<RegionGridEntry> Insert(const Ref<RegionGrid>& grid, const Ref<RegionTracker>& owner, float width, float height, float x, float y);

    Ref<System::Array<RegionRecord>> regions;
    int32_t cellsPerUnit;
};

class RegionGridHost final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RegionGridHost, RederEngine::MonoBehaviour);
    void ctor() { active = true; }
    void Start();
    Ref<RegionGridEntry> Insert(const Ref<RegionTracker>& owner, float width, float height, float x, float y);
    void Move(const Ref<RegionGridEntry>& entry, RederEngine::Vector3 position, float width, float height);

    Ref<RegionGridDefinition> definition;
    Ref<RegionGrid> grid;
    bool active;
};

class RegionTracker final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RegionTracker, RederEngine::MonoBehaviour);
    struct Statics
    {
        // Entries minus exits over every tracker.
        int32_t membershipCount;
    };
    void ctor();
    void Start();
    void Update();
    // The first region entered and not left yet; -1 in none.
    int32_t get_CurrentRegion();
    void OnRegionEvent(const Ref<RegionOccupancy>& occupancy, bool entered);
    static void Log(const Ref<RederEngine::Object>& context, int32_t number);
    static int32_t get_MembershipCount();

    Ref<RegionGridHost> host;
    RederEngine::Vector2 size;
    Ref<RegionGridEntry> occupant;
    Ref<System::Collections::Generic::List<int32_t>> regionIds;
    Ref<IntEvent> onCurrentRegionChanged;
};
