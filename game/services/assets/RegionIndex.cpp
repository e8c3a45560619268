#include "game/services/assets/RegionPair.h"
#include "game/services/assets/RegionIndex.h"

#include <limits>
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

using System::Collections::Generic::HashSet;
using System::Collections::Generic::List;

namespace
{
constexpr int32_t kAxisX = 0;
constexpr int32_t kAxisY = 1;

Ref<RegionEndpoint> MakeEndpoint(const Ref<RegionItem>& item, bool isUpper, float value)
{
    Ref<RegionEndpoint> endpoint = New<RegionEndpoint>();
    endpoint->item = item;
    endpoint->isUpper = isUpper;
    endpoint->value = value;
    return endpoint;
}

// The sort order: by value, and at equal values upper ends before lower ends, so rectangles that
// only touch never count as crossed and any move into the other one is a crossing.
bool SortsAfter(const RegionEndpoint& a, const RegionEndpoint& b)
{
    return a.value > b.value || (a.value == b.value && !a.isUpper && b.isUpper);
}

bool LayersMeet(const RegionItem& a, const RegionItem& b)
{
    return !RederEngine::Physics2D::GetIgnoreLayerCollision(a.layer, b.layer);
}

void Report(const Ref<System::Object>& owner, const Ref<RegionItem>& other, bool entered)
{
    Cast<IRegionListener>(owner)->OnRegionOverlap(RegionPair{other, entered});
}
} // namespace

void RegionAxis::ctor(Ref<RegionIndex> owner)
{
    index = owner;
    endpoints = New<List<RegionEndpoint>>();
    const float infinity = std::numeric_limits<float>::infinity();
    endpoints->Add(MakeEndpoint(nullptr, false, -infinity));
    endpoints->Add(MakeEndpoint(nullptr, true, infinity));
    (*endpoints)[1]->position = 1;
}

void RegionIndex::ctor(float spacingValue)
{
    spacing = spacingValue;
    axes = System::Array<RegionAxis>::New(2);
    (*axes)[kAxisX] = New<RegionAxis>(Ref<RegionIndex>(this));
    (*axes)[kAxisY] = New<RegionAxis>(Ref<RegionIndex>(this));
}

RegionIndex::Statics& RegionIndex::Shared()
{
    Statics& statics = StaticsOf<RegionIndex>();
    if (statics.candidates.Get() == nullptr)
    {
        statics.candidates = New<HashSet<RegionItem>>();
        statics.changes = New<List<RegionPair>>();
    }
    return statics;
}

bool RegionIndex::overlapX(RegionItem& a, RegionItem& b)
{
    return a.xUpper->value > b.xLower->value && a.xLower->value < b.xUpper->value && LayersMeet(a, b);
}

bool RegionIndex::overlapY(RegionItem& a, RegionItem& b)
{
    return a.yUpper->value > b.yLower->value && a.yLower->value < b.yUpper->value && LayersMeet(a, b);
}

void RegionIndex::Place(RegionAxis& axis, const Ref<RegionEndpoint>& endpoint, int32_t at)
{
    (*axis.endpoints)[at] = endpoint;
    endpoint->position = at;
}

void RegionIndex::Insert(RegionAxis& axis, const Ref<RegionEndpoint>& upper, const Ref<RegionEndpoint>& lower, bool tracking)
{
    List<RegionEndpoint>& list = *axis.endpoints;
    Ref<HashSet<RegionItem>> candidates = Shared().candidates;
    int32_t at = list.get_Count() - 1; // the +infinity sentinel
    list.Add(nullptr);
    list.Add(nullptr);
    // Endpoints above the new interval are passed twice (toggled out again), those inside once.
    for (; SortsAfter(*list[at], *upper); --at)
    {
        Ref<RegionEndpoint> passed = list[at];
        if (tracking && passed->item && !candidates->Add(passed->item))
            candidates->Remove(passed->item);
        Place(axis, passed, at + 2);
    }
    Place(axis, upper, at + 2);
    for (; SortsAfter(*list[at], *lower); --at)
    {
        Ref<RegionEndpoint> passed = list[at];
        if (tracking && passed->item)
            candidates->Add(passed->item);
        Place(axis, passed, at + 1);
    }
    Place(axis, lower, at + 1);
}

void RegionIndex::InsertPlain(RegionAxis& axis, const Ref<RegionEndpoint>& upper, const Ref<RegionEndpoint>& lower)
{
    Insert(axis, upper, lower, false);
}

void RegionIndex::InsertTracking(RegionAxis& axis, const Ref<RegionEndpoint>& upper, const Ref<RegionEndpoint>& lower)
{
    Insert(axis, upper, lower, true);
}

Ref<RegionItem> RegionIndex::AddItem(Ref<System::Object> owner, int32_t layer, float x, float y, float width, float height)
{
    Ref<RegionItem> item = New<RegionItem>();
    item->owner = owner;
    item->layer = layer;
    item->xUpper = MakeEndpoint(item, true, x + width / 2.0f);
    item->xLower = MakeEndpoint(item, false, x - width / 2.0f);
    item->yUpper = MakeEndpoint(item, true, y + height / 2.0f);
    item->yLower = MakeEndpoint(item, false, y - height / 2.0f);
    InsertPlain(*(*axes)[kAxisX], item->xUpper, item->xLower);
    Ref<HashSet<RegionItem>> candidates = Shared().candidates;
    candidates->Clear();
    InsertTracking(*(*axes)[kAxisY], item->yUpper, item->yLower);
    for (const Ref<RegionItem>& other : *candidates)
    {
        if (!overlapX(*other, *item))
            continue;
        Report(item->owner, other, true);
        if (other->owner)
            Report(other->owner, item, true);
    }
    return item;
}

void RegionIndex::MoveProbe(Ref<RegionItem> item, float x, float y, float width, float height)
{
    const float hx = width * 0.5f;
    const float hy = height * 0.5f;
    MoveOnAxis(*(*axes)[kAxisX], *item->xUpper, *item->xLower, &overlapY, x + hx, x - hx);
    Dispatch(item);
    MoveOnAxis(*(*axes)[kAxisY], *item->yUpper, *item->yLower, &overlapX, y + hy, y - hy);
    Dispatch(item);
}

// Upward, an upper end passing a lower end begins an overlap and a lower end passing an upper end
// ends one; downward the other way round.
void RegionIndex::MoveEnd(RegionAxis& axis, RegionEndpoint& end, OverlapTest test, float value, bool upEnters)
{
    const float old = end.value;
    end.value = value;
    if (value > old)
        SiftUp(axis, end, test, upEnters);
    else
        SiftDown(axis, end, test, !upEnters);
}

void RegionIndex::MoveOnAxis(RegionAxis& axis, RegionEndpoint& upper, RegionEndpoint& lower, OverlapTest test, float newUpper, float newLower)
{
    Shared().changes->Clear();
    if (newUpper > upper.value)
    {
        MoveEnd(axis, upper, test, newUpper, true);
        MoveEnd(axis, lower, test, newLower, false);
    }
    else
    {
        MoveEnd(axis, lower, test, newLower, false);
        upper.value = newUpper;
        SiftDown(axis, upper, test, false);
    }
}

void RegionIndex::SiftUp(RegionAxis& axis, RegionEndpoint& end, OverlapTest test, bool entered)
{
    List<RegionEndpoint>& list = *axis.endpoints;
    List<RegionPair>& changes = *Shared().changes;
    Ref<RegionEndpoint> self(&end);
    for (int32_t at = end.position; SortsAfter(end, *list[at + 1]); ++at)
    {
        Ref<RegionEndpoint> passed = list[at + 1];
        Place(axis, passed, at);
        Place(axis, self, at + 1);
        if (passed->isUpper != end.isUpper && test(*end.item, *passed->item))
            changes.Add(RegionPair{passed->item, entered});
    }
}

void RegionIndex::SiftDown(RegionAxis& axis, RegionEndpoint& end, OverlapTest test, bool entered)
{
    List<RegionEndpoint>& list = *axis.endpoints;
    List<RegionPair>& changes = *Shared().changes;
    Ref<RegionEndpoint> self(&end);
    for (int32_t at = end.position; SortsAfter(*list[at - 1], end); --at)
    {
        Ref<RegionEndpoint> passed = list[at - 1];
        Place(axis, passed, at);
        Place(axis, self, at - 1);
        if (passed->isUpper != end.isUpper && test(*end.item, *passed->item))
            changes.Add(RegionPair{passed->item, entered});
    }
}

void RegionIndex::Dispatch(const Ref<RegionItem>& item)
{
    List<RegionPair>& changes = *Shared().changes;
    for (int32_t i = 0; i < changes.get_Count(); ++i)
    {
        const RegionPair change = changes[i];
        Report(change.item->owner, item, change.entered);
        Report(item->owner, change.item, change.entered);
    }
}

REDER_CLASS_BEGIN(RegionEndpoint, "", "RegionEndpoint")
    REDER_FIELD(item);
    REDER_FIELD(isUpper);
    REDER_FIELD(value);
    REDER_FIELD(position);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RegionItem, "", "RegionItem")
    REDER_FIELD(owner);
    REDER_FIELD(xUpper);
    REDER_FIELD(xLower);
    REDER_FIELD(yUpper);
    REDER_FIELD(yLower);
    REDER_FIELD(layer);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RegionAxis, "", "RegionAxis")
    REDER_FIELD(endpoints);
    REDER_FIELD(index);
    REDER_CONSTRUCTOR(void(Ref<RegionIndex>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(RegionIndex, "", "RegionIndex")
    REDER_STATICS();
    REDER_STATIC_FIELD(candidates);
    REDER_STATIC_FIELD(changes);
    REDER_FIELD(axes);
    REDER_FIELD(spacing);
    REDER_CONSTRUCTOR(void(float));
    REDER_METHOD(AddItem);
    REDER_METHOD(MoveProbe);
REDER_CLASS_END()
