#include "game/characters/core/RegionTint.h"

#include <cmath>
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/characters/core/RegionSpace.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/AnimStatePlayer.h"

using RederEngine::Color;

namespace
{
constexpr Color kNoRegion = {0.5f, 0.5f, 0.5f, 0.5f};
}

void RegionTint::ctor()
{
    baseColour = {1.0f, 1.0f, 1.0f, 1.0f};
    activeRegions = New<System::Collections::Generic::List<int32_t>>();
}

RederEngine::Vector2 RegionTint::BodySize()
{
    const RederEngine::Vector2 extents = character->GetExtents();
    return {std::fabs(extents.x), std::fabs(extents.y)};
}

void RegionTint::SetCharacterColour(Color colour)
{
    character->get_AnimStatePlayer()->SetColor(colour.r, colour.g, colour.b, colour.a);
}

void RegionTint::Start()
{
    Ref<RegionSpace> found;
    if (!RegionSpace::TryGet(character->get_Model(), found))
        return;
    space = found;
    const RederEngine::Vector2 size = BodySize();
    item = space->AddMember(space->index, Ref<RegionTint>(this), size.x, size.y, character->GetFrontPoint());
}

void RegionTint::Update()
{
    if (!RederEngine::Object::OperatorBool(space))
    {
        set_enabled(false);
        return;
    }
    const RederEngine::Vector3 front = character->GetFrontPoint();
    const RederEngine::Vector2 size = BodySize();
    space->index->MoveProbe(item, front.x, front.y, size.x, size.y);
    if (!dirty)
        return;
    const Color target = ComputeColour() * baseColour;
    const Color current = character->get_AnimStatePlayer()->get_Color();
    const float step = 2.0f * RederEngine::Time::get_deltaTime();
    const Color offset = target - current;
    const float distanceSquared = offset.r * offset.r + offset.g * offset.g + offset.b * offset.b + offset.a * offset.a;
    if (distanceSquared < step * step)
        SetCharacterColour(target);
    else
        SetCharacterColour(current + offset * (step / std::sqrt(distanceSquared)));
}

void RegionTint::OnRegionOverlap(RegionPair pair)
{
    if (Region::ApplyOverlap(activeRegions, pair))
        dirty = true;
}

void RegionTint::set_BaseColour(Color colour)
{
    baseColour = colour;
    if (RederEngine::Object::OperatorBool(space))
        dirty = true;
    else
        SetCharacterColour(baseColour * 0.5f);
}

void RegionTint::ApplyColour(Color colour)
{
    SetCharacterColour(ComputeColour() * colour);
}

Color RegionTint::ComputeColour()
{
    if (activeRegions->get_Count() == 0)
        return kNoRegion;
    if (space->activeSlots->get_Count() == 0)
        return (*space->colours)[(*activeRegions)[0]].colour;
    Color sum = {0.0f, 0.0f, 0.0f, 0.0f};
    float rest = 1.0f;
    for (int32_t slot : *space->activeSlots)
    {
        for (int32_t number : *activeRegions)
        {
            const RegionColour& entry = (*space->colours)[number];
            if (entry.slot != slot)
                continue;
            const float weight = (*space->weights)[slot].weight;
            sum = sum + entry.colour * weight;
            rest -= weight;
            break;
        }
    }
    return sum + kNoRegion * rest;
}

REDER_CLASS_BEGIN(RegionTint, "", "RegionTint")
    REDER_IMPLEMENTS(IRegionListener);
    REDER_FIELD(dirty);
    REDER_FIELD(baseColour);
    REDER_FIELD(character);
    REDER_FIELD(space);
    REDER_FIELD(item);
    REDER_FIELD(activeRegions);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnRegionOverlap);
    REDER_METHOD(get_BaseColour);
    REDER_METHOD(set_BaseColour);
    REDER_METHOD(ApplyColour);
    REDER_METHOD(ComputeColour);
    REDER_METHOD(MarkDirty);
REDER_CLASS_END()
