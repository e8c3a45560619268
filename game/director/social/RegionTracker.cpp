#include "game/director/social/RegionTracker.h"
#include "game/director/social/RegionRecord.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace
{
bool Overlaps(const RegionGridEntry& entry, const RegionRecord& region)
{
    const float left = entry.x - entry.width * 0.5f, bottom = entry.y - entry.height * 0.5f;
    return left < region.x + region.width && region.x < left + entry.width && bottom < region.y + region.height && region.y < bottom + entry.height;
}
} // namespace

Ref<RegionGridEntry> RegionGrid::Insert(const Ref<RegionTracker>& owner, float width, float height, float x, float y)
{
    Ref<RegionGridEntry> entry = New<RegionGridEntry>();
    entry->owner = owner;
    entry->inside = New<System::Collections::Generic::List<RegionRecord>>();
    Move(entry, {x, y, 0.0f}, width, height);
    return entry;
}

void RegionGrid::Move(const Ref<RegionGridEntry>& entry, RederEngine::Vector3 position, float width, float height)
{
    entry->x = position.x;
    entry->y = position.y;
    entry->width = width;
    entry->height = height;
    const auto tell = [&entry](const Ref<RegionRecord>& region, bool entered) {
        if (!entry->owner)
            return;
        Ref<RegionOccupancy> occupancy = New<RegionOccupancy>();
        occupancy->region = region;
        occupancy->occupant = entry;
        entry->owner->OnRegionEvent(occupancy, entered);
    };
    for (int32_t i = entry->inside->get_Count() - 1; i >= 0; --i)
    {
        Ref<RegionRecord> region = (*entry->inside)[i];
        if (Overlaps(*entry, *region))
            continue;
        entry->inside->RemoveAt(i);
        tell(region, false);
    }
    for (int32_t i = 0; regions && i < regions->get_Length(); ++i)
    {
        Ref<RegionRecord> region = (*regions)[i];
        if (region && Overlaps(*entry, *region) && !entry->inside->Contains(region))
        {
            entry->inside->Add(region);
            tell(region, true);
        }
    }
}

Ref<RegionGrid> RegionGridDefinition::Build()
{
    Ref<RegionGrid> grid = New<RegionGrid>();
    grid->regions = regions ? regions : System::Array<RegionRecord>::New(0);
    return grid;
}

Ref<RegionGridEntry> RegionGridDefinition::Insert(const Ref<RegionGrid>& grid, const Ref<RegionTracker>& owner, float width, float height, float x, float y)
{
    return grid->Insert(owner, width, height, x, y);
}

void RegionGridHost::Start()
{
    grid = definition->Build();
}

Ref<RegionGridEntry> RegionGridHost::Insert(const Ref<RegionTracker>& owner, float width, float height, float x, float y)
{
    return definition->Insert(grid, owner, width, height, x, y);
}

void RegionGridHost::Move(const Ref<RegionGridEntry>& entry, RederEngine::Vector3 position, float width, float height)
{
    grid->Move(entry, position, width, height);
}

void RegionTracker::ctor()
{
    size = {4.0f, 4.0f};
    regionIds = New<System::Collections::Generic::List<int32_t>>();
}

void RegionTracker::Start()
{
    const RederEngine::Vector3 position = get_transform()->get_position();
    occupant = host->Insert(Ref<RegionTracker>(this), size.x, size.y, position.x, position.y);
}

void RegionTracker::Update()
{
    host->Move(occupant, get_transform()->get_position(), size.x, size.y);
}

int32_t RegionTracker::get_CurrentRegion()
{
    return regionIds->get_Count() > 0 ? (*regionIds)[0] : -1;
}

void RegionTracker::OnRegionEvent(const Ref<RegionOccupancy>& occupancy, bool entered)
{
    StaticsOf<RegionTracker>().membershipCount += entered ? 1 : -1;
    Ref<RegionRecord> region = Is<RegionRecord>(occupancy->region) ? Cast<RegionRecord>(occupancy->region) : Ref<RegionRecord>();
    if (!region)
        return;
    bool changed = false;
    if (entered)
    {
        regionIds->Add(region->id);
        changed = regionIds->get_Count() == 1;
    }
    else
    {
        const int32_t at = regionIds->IndexOf(region->id);
        if (at < 0)
            return;
        // The last id moves into the place of the removed one.
        const int32_t last = regionIds->get_Count() - 1;
        regionIds->set_Item(at, (*regionIds)[last]);
        regionIds->RemoveAt(last);
        changed = at == 0;
    }
    if (changed && onCurrentRegionChanged)
        onCurrentRegionChanged->Invoke(get_CurrentRegion());
}

void RegionTracker::Log(const Ref<RederEngine::Object>& context, int32_t number)
{
    RederEngine::Debug::Log(Str(std::to_string(number).c_str()), context);
}

int32_t RegionTracker::get_MembershipCount()
{
    return StaticsOf<RegionTracker>().membershipCount;
}

REDER_CLASS_BEGIN(RegionGrid, "", "RegionGrid")
    REDER_FIELD(regions);
    REDER_METHOD(Insert);
    REDER_METHOD(Move);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RegionGridDefinition, "", "RegionGridDefinition")
    REDER_FIELD(regions);
    REDER_FIELD(cellsPerUnit);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Build);
    REDER_METHOD(Insert);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RegionGridHost, "", "RegionGridHost")
    REDER_FIELD(definition);
    REDER_FIELD(grid);
    REDER_FIELD(active);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Insert);
    REDER_METHOD(Move);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RegionTracker, "", "RegionTracker")
    REDER_STATICS();
    REDER_STATIC_FIELD(membershipCount);
    REDER_FIELD(host);
    REDER_FIELD(size);
    REDER_FIELD(occupant);
    REDER_FIELD(regionIds);
    REDER_FIELD(onCurrentRegionChanged);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(get_CurrentRegion);
    REDER_METHOD(OnRegionEvent);
    REDER_METHOD(Log);
    REDER_METHOD(get_MembershipCount);
REDER_CLASS_END()
