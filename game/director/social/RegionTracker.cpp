#include "game/director/social/RegionTracker.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

void RegionGridHost::Start()
{
    grid = definition->BuildIndex();
}

Ref<RegionItem> RegionGridHost::Insert(const Ref<System::Object>& owner, float width, float height, float x, float y)
{
    return definition->AddProbe(grid, owner, width, height, x, y);
}

void RegionGridHost::Move(const Ref<RegionItem>& entry, RederEngine::Vector3 position, float width, float height)
{
    grid->MoveProbe(entry, position.x, position.y, width, height);
}

void RegionTracker::ctor()
{
    size = {4.0f, 4.0f};
    regionIds = New<System::Collections::Generic::List<int32_t>>();
}

void RegionTracker::Start()
{
    const RederEngine::Vector3 position = get_transform()->get_position();
    occupant = host->Insert(Ref<System::Object>(this), size.x, size.y, position.x, position.y);
}

void RegionTracker::Update()
{
    host->Move(occupant, get_transform()->get_position(), size.x, size.y);
}

int32_t RegionTracker::get_CurrentRegion()
{
    return regionIds->get_Count() > 0 ? (*regionIds)[0] : -1;
}

void RegionTracker::OnRegionOverlap(RegionPair pair)
{
    const bool entered = pair.entered;
    StaticsOf<RegionTracker>().membershipCount += entered ? 1 : -1;
    Ref<Region> region = pair.item ? As<Region>(pair.item->owner) : Ref<Region>();
    if (!region)
        return;
    bool changed = false;
    if (entered)
    {
        regionIds->Add(region->number);
        changed = regionIds->get_Count() == 1;
    }
    else
    {
        const int32_t at = regionIds->IndexOf(region->number);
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
    REDER_IMPLEMENTS(IRegionListener);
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
    REDER_METHOD(OnRegionOverlap);
    REDER_METHOD(Log);
    REDER_METHOD(get_MembershipCount);
REDER_CLASS_END()
