// The rectangles of a level as an asset: each region is an item of a region index, on the set's
// region layer; probes go on its probe layer.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/services/assets/RegionPair.h"
#include "game/services/assets/RegionIndex.h"

// One rectangle; cornerA is its upper-right corner. Its own overlap reports are not used.
class Region final : public System::Object, public IRegionListener
{
    REDER_CLASS(Region, System::Object);
    void OnRegionOverlap(RegionPair) override {}
    RederEngine::Vector2 get_Centre() { return {(cornerA.x + cornerB.x) * 0.5f, (cornerA.y + cornerB.y) * 0.5f}; }
    RederEngine::Vector2 get_Size() { return {cornerA.x - cornerB.x, cornerA.y - cornerB.y}; }
    Ref<System::String> ToString() override;
    // Keeps a listener's numbers of the regions it overlaps: an entered region's number is
    // appended; a left one's last occurrence is removed in constant time (the last number takes
    // its place). True when the listener should look again: the first number entered, or any left.
    // Reports about items that are not regions change nothing.
    static bool ApplyOverlap(Ref<System::Collections::Generic::List<int32_t>> numbers, RegionPair pair);

    RederEngine::Vector2 cornerA;
    RederEngine::Vector2 cornerB;
    int32_t number;
};

class RegionSet final : public RederEngine::ScriptableObject
{
    REDER_CLASS(RegionSet, RederEngine::ScriptableObject);
    void ctor() { unusedSetting = 1; }
    // Every region, in order, owned by itself.
    Ref<RegionIndex> BuildIndex();
    Ref<RegionItem> AddProbe(Ref<RegionIndex> index, Ref<System::Object> owner, float width, float height, float x, float y);

    Ref<System::Array<Region>> regions;
    int32_t unusedSetting;
    int32_t regionLayer;
    int32_t probeLayer;
};
