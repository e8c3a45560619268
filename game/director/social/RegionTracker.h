// Region membership over the level's region set: the component hosting one region index built
// from a region set, and the tracker component that follows which regions its object is in.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/contraptions/FloatingMessage.h"
#include "game/services/assets/RegionSet.h"

class RegionGridHost final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RegionGridHost, RederEngine::MonoBehaviour);
    void ctor() { active = true; }
    void Start();
    // A probe of the owner, centred at (x, y), through the definition.
    Ref<RegionItem> Insert(const Ref<System::Object>& owner, float width, float height, float x, float y);
    void Move(const Ref<RegionItem>& entry, RederEngine::Vector3 position, float width, float height);

    Ref<RegionSet> definition;
    Ref<RegionIndex> grid;
    bool active;
};

class RegionTracker final : public RederEngine::MonoBehaviour, public IRegionListener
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
    // What the index tells the tracker's probe: a region entered or left.
    void OnRegionOverlap(RegionPair pair) override;
    static void Log(const Ref<RederEngine::Object>& context, int32_t number);
    static int32_t get_MembershipCount();

    Ref<RegionGridHost> host;
    RederEngine::Vector2 size;
    Ref<RegionItem> occupant;
    Ref<System::Collections::Generic::List<int32_t>> regionIds;
    Ref<IntEvent> onCurrentRegionChanged;
};
