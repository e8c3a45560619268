// RegionSpace: the level element that owns a level's region index, a colour per region and the
// blend weights of colour slots; characters find it through their root transform.
#pragma once
#include "api/core/Transform.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "game/services/assets/RegionSet.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class RegionTint;

struct RegionColour
{
    RederEngine::Color colour;
    int32_t slot; // into the space's weights
};
REDER_VALUE_TYPE(RegionColour);

struct RegionWeight
{
    float weight; // active above 0.0001
};
REDER_VALUE_TYPE(RegionWeight);

class RegionSpace : public PointElement
{
    REDER_CLASS(RegionSpace, PointElement);
    static constexpr float kActiveWeight = 0.0001f;

    struct Statics
    {
        Ref<System::Collections::Generic::Dictionary<RederEngine::Transform, RegionSpace>> spaces;
    };

    void ctor();
    void Awake() { Initialise(); }
    // Registers the space under its root (a second space under one root is an error) and builds
    // the index; subclasses run it first.
    virtual void Initialise();
    void OnDestroy();
    static bool TryGet(Ref<RederEngine::Transform> transform, Ref<RegionSpace>& space);
    Ref<RegionItem> AddMember(Ref<RegionIndex> onIndex, Ref<RegionTint> tint, float width, float height, RederEngine::Vector3 position);
    void SetWeight(int32_t slot, float value);
    void MarkMembersDirty();

    Ref<RegionSet> regionSet;
    Ref<System::Array<RegionColour>> colours; // by region number
    Ref<System::Array<RegionWeight>> weights;
    Ref<System::Collections::Generic::List<int32_t>> activeSlots; // in the order they became active
    Ref<System::Collections::Generic::List<RegionTint>> members;
    Ref<RegionIndex> index;
    Ref<RederEngine::Transform> root;

private:
    static Statics& Shared();
};
