// RegionIndex: sweep and prune over axis-aligned rectangles (the items) on two sorted endpoint
// lists, one per axis. Adding an item or moving a probe reports to both owners when their
// rectangles begin or stop overlapping; a move costs the endpoints it passes. Items on layers that
// the 2D physics make ignore each other never overlap, and rectangles that only touch do not.
// Main thread only: the candidate set and the change list are shared by every index, so an
// overlap handler must not add or move items.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/services/assets/RegionPair.h"

class RegionIndex;
class RegionItem;

class RegionEndpoint final : public System::Object
{
    REDER_CLASS(RegionEndpoint, System::Object);
    Ref<RegionItem> item; // none for the two sentinels
    bool isUpper;
    float value;
    int32_t position; // its place in its axis's list
};

class RegionItem final : public System::Object
{
    REDER_CLASS(RegionItem, System::Object);
    Ref<System::Object> owner; // an IRegionListener, or none
    Ref<RegionEndpoint> xUpper;
    Ref<RegionEndpoint> xLower;
    Ref<RegionEndpoint> yUpper;
    Ref<RegionEndpoint> yLower;
    int32_t layer;
};

class RegionAxis final : public System::Object
{
    REDER_CLASS(RegionAxis, System::Object);
    // Starts with the sentinels at -infinity and +infinity.
    void ctor(Ref<RegionIndex> owner);

    Ref<System::Collections::Generic::List<RegionEndpoint>> endpoints;
    Ref<RegionIndex> index;
};

class RegionIndex final : public System::Object
{
    REDER_CLASS(RegionIndex, System::Object);
    using OverlapTest = bool (*)(RegionItem& a, RegionItem& b);

    struct Statics
    {
        Ref<System::Collections::Generic::HashSet<RegionItem>> candidates;
        Ref<System::Collections::Generic::List<RegionPair>> changes;
    };

    void ctor(float spacing);
    // The new item's rectangle is centred at (x, y); it reports the overlaps it starts with.
    Ref<RegionItem> AddItem(Ref<System::Object> owner, int32_t layer, float x, float y, float width, float height);
    void MoveProbe(Ref<RegionItem> item, float x, float y, float width, float height);
    static bool overlapX(RegionItem& a, RegionItem& b);
    static bool overlapY(RegionItem& a, RegionItem& b);

    Ref<System::Array<RegionAxis>> axes; // x, then y
    float spacing;

private:
    static Statics& Shared();
    static void Place(RegionAxis& axis, const Ref<RegionEndpoint>& endpoint, int32_t at);
    // Inserts both endpoints without reporting.
    static void InsertPlain(RegionAxis& axis, const Ref<RegionEndpoint>& upper, const Ref<RegionEndpoint>& lower);
    // The same walk, leaving in the candidates the items whose interval overlaps the new one.
    static void InsertTracking(RegionAxis& axis, const Ref<RegionEndpoint>& upper, const Ref<RegionEndpoint>& lower);
    static void Insert(RegionAxis& axis, const Ref<RegionEndpoint>& upper, const Ref<RegionEndpoint>& lower, bool tracking);
    static void MoveOnAxis(RegionAxis& axis, RegionEndpoint& upper, RegionEndpoint& lower, OverlapTest test, float newUpper, float newLower);
    static void MoveEnd(RegionAxis& axis, RegionEndpoint& end, OverlapTest test, float value, bool upEnters);
    static void SiftUp(RegionAxis& axis, RegionEndpoint& end, OverlapTest test, bool entered);
    static void SiftDown(RegionAxis& axis, RegionEndpoint& end, OverlapTest test, bool entered);
    static void Dispatch(const Ref<RegionItem>& item);
};
