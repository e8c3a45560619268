#include "game/services/assets/RegionSet.h"

#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"

Ref<System::String> Region::ToString()
{
    const RederEngine::Vector2 centre = get_Centre();
    const RederEngine::Vector2 size = get_Size();
    Ref<System::Array<System::Object>> args = System::Array<System::Object>::New(5);
    (*args)[0] = Box(number);
    (*args)[1] = Box(centre.x);
    (*args)[2] = Box(centre.y);
    (*args)[3] = Box(size.x);
    (*args)[4] = Box(size.y);
    return System::String::Format(Str("Region {0} at ({1}, {2}) size ({3}, {4})"), args);
}

bool Region::ApplyOverlap(Ref<System::Collections::Generic::List<int32_t>> numbers, RegionPair pair)
{
    Ref<Region> region = As<Region>(pair.item->owner);
    if (!region)
        return false;
    if (pair.entered)
    {
        numbers->Add(region->number);
        return numbers->get_Count() == 1;
    }
    const int32_t last = numbers->get_Count() - 1;
    for (int32_t i = last; i >= 0; --i)
    {
        if ((*numbers)[i] != region->number)
            continue;
        (*numbers)[i] = (*numbers)[last];
        numbers->RemoveAt(last);
        break;
    }
    return true;
}

Ref<RegionIndex> RegionSet::BuildIndex()
{
    Ref<RegionIndex> index = New<RegionIndex>(0.1f);
    for (const Ref<Region>& region : *regions)
    {
        const RederEngine::Vector2 centre = region->get_Centre();
        const RederEngine::Vector2 size = region->get_Size();
        index->AddItem(region, regionLayer, centre.x, centre.y, size.x, size.y);
    }
    return index;
}

Ref<RegionItem> RegionSet::AddProbe(Ref<RegionIndex> index, Ref<System::Object> owner, float width, float height, float x, float y)
{
    return index->AddItem(owner, probeLayer, x, y, width, height);
}

REDER_CLASS_BEGIN(Region, "", "Region")
    d.Flags(kTypeAttributeSerializable);
    REDER_IMPLEMENTS(IRegionListener);
    REDER_FIELD(cornerA);
    REDER_FIELD(cornerB);
    REDER_FIELD(number);
    REDER_METHOD(OnRegionOverlap);
    REDER_METHOD(get_Centre);
    REDER_METHOD(get_Size);
    REDER_METHOD(ToString);
    REDER_METHOD(ApplyOverlap);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RegionSet, "", "RegionSet")
    REDER_FIELD(regions);
    REDER_FIELD(unusedSetting);
    REDER_FIELD(regionLayer);
    REDER_FIELD(probeLayer);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(BuildIndex);
    REDER_METHOD(AddProbe);
REDER_CLASS_END()
