// RegionTint: colours a character by the regions of its level's region space it stands in. Without
// a region the colour is grey 0.5 times the base colour; once marked dirty the character's colour
// moves toward its target at 2 units a second.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "api/core/math/Vector2.h"
#include "game/services/assets/RegionPair.h"
#include "game/services/assets/RegionIndex.h"

class Character;
class RegionSpace;

class RegionTint final : public RederEngine::MonoBehaviour, public IRegionListener
{
    REDER_CLASS(RegionTint, RederEngine::MonoBehaviour);
    void ctor();
    void Start();
    void Update();
    void OnEnable() { dirty = true; }
    void OnRegionOverlap(RegionPair pair) override;

    RederEngine::Color get_BaseColour() { return baseColour; }
    void set_BaseColour(RederEngine::Color colour);
    // At once: the regions' colour times the given one.
    void ApplyColour(RederEngine::Color colour);
    RederEngine::Color ComputeColour();
    void MarkDirty() { dirty = true; }

    bool dirty;
    RederEngine::Color baseColour;
    Ref<Character> character;
    Ref<RegionSpace> space;
    Ref<RegionItem> item;
    Ref<System::Collections::Generic::List<int32_t>> activeRegions;

private:
    // The character's probe: half the model's scaled size across, its scaled size up; positive
    // whichever way the character faces.
    RederEngine::Vector2 BodySize();
    void SetCharacterColour(RederEngine::Color colour);
};
