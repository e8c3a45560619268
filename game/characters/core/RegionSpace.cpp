#include "game/characters/core/RegionSpace.h"

#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/RegionTint.h"

using System::Collections::Generic::Dictionary;
using System::Collections::Generic::List;

void RegionSpace::ctor()
{
    weights = System::Array<RegionWeight>::New(0);
}

RegionSpace::Statics& RegionSpace::Shared()
{
    Statics& statics = StaticsOf<RegionSpace>();
    if (statics.spaces.Get() == nullptr)
        statics.spaces = New<Dictionary<RederEngine::Transform, RegionSpace>>();
    return statics;
}

void RegionSpace::Initialise()
{
    members = New<List<RegionTint>>();
    activeSlots = New<List<int32_t>>();
    // Weights stored above the threshold count as active from the start, or a weight authored at 1
    // would never leave (its slot would be missing from the list that fades and blends read).
    for (int32_t slot = 0; slot < weights->get_Length(); ++slot)
        if ((*weights)[slot].weight > kActiveWeight)
            activeSlots->Add(slot);
    if (!RederEngine::Object::OperatorBool(root))
        root = get_transform()->get_root();
    Ref<Dictionary<RederEngine::Transform, RegionSpace>> spaces = Shared().spaces;
    if (spaces->ContainsKey(root))
        ThrowNew<System::Exception>(System::String::Concat(Str("A second "), GetType()->get_Name(), Str(" under one root")));
    spaces->Add(root, Ref<RegionSpace>(this));
    index = regionSet->BuildIndex();
}

void RegionSpace::OnDestroy()
{
    Ref<RegionSpace> registered;
    if (root.Get() != nullptr && Shared().spaces->TryGetValue(root, registered) && registered.Get() == this)
        Shared().spaces->Remove(root);
}

bool RegionSpace::TryGet(Ref<RederEngine::Transform> transform, Ref<RegionSpace>& space)
{
    return Shared().spaces->TryGetValue(transform->get_root(), space);
}

Ref<RegionItem> RegionSpace::AddMember(Ref<RegionIndex> onIndex, Ref<RegionTint> tint, float width, float height, RederEngine::Vector3 position)
{
    members->Add(tint);
    return regionSet->AddProbe(onIndex, tint, width, height, position.x, position.y);
}

void RegionSpace::SetWeight(int32_t slot, float value)
{
    const float old = (*weights)[slot].weight;
    (*weights)[slot].weight = value;
    const bool active = value > kActiveWeight;
    if (active == (old > kActiveWeight))
        return;
    if (active)
        activeSlots->Add(slot);
    else
        activeSlots->Remove(slot);
}

void RegionSpace::MarkMembersDirty()
{
    for (const Ref<RegionTint>& tint : *members)
        tint->MarkDirty();
}

REDER_VALUE_TYPE_BEGIN(RegionColour, "", "RegionColour")
    REDER_FIELD(colour);
    REDER_FIELD(slot);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RegionWeight, "", "RegionWeight")
    REDER_FIELD(weight);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(RegionSpace, "", "RegionSpace")
    REDER_STATICS();
    REDER_STATIC_FIELD(spaces);
    REDER_FIELD(regionSet);
    REDER_FIELD(colours);
    REDER_FIELD(weights);
    REDER_FIELD(activeSlots);
    REDER_FIELD(members);
    REDER_FIELD(index);
    REDER_FIELD(root);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(Initialise);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(TryGet).Out(1);
    REDER_METHOD(AddMember);
    REDER_METHOD(SetWeight);
    REDER_METHOD(MarkMembersDirty);
REDER_CLASS_END()
