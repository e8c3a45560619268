// SoundRegionElement: a level's ambient sound. Its event names come from the level object's name
// (the stem); once the level's camera follower works it posts the ambience on an emitter that
// follows the camera, and whenever the camera's probe changes the first sound region it stands in,
// that region's event. Class-wide: the event prefix, whether teardown posts a stop event, and
// whether an ambience name repeated by any element is skipped until ResetAmbience.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/services/assets/RegionPair.h"
#include "game/services/assets/RegionIndex.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class RegionSet;

class SoundRegionEntry final : public System::Object
{
    REDER_CLASS(SoundRegionEntry, System::Object);
    Ref<System::String> name;
};

class SoundRegionElement final : public PointElement, public IRegionListener
{
    REDER_CLASS(SoundRegionElement, PointElement);
    struct Statics
    {
        static void cctor(Statics& statics);
        Ref<System::String> eventPrefix; // before every stem
        bool postStopOnTeardown;         // teardown posts the stop event
        bool deduplicateAmbience;        // an ambience name equal to the last posted is skipped
        Ref<System::Collections::Generic::List<SoundRegionElement>> instances;
        Ref<System::String> lastAmbience;
    };

    void ctor();
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    void Update();
    void OnDestroy();
    void OnRegionOverlap(RegionPair pair) override;
    void PostAmbience();
    void Refresh();
    void PostRegion(Ref<System::String> name);
    void PostWithSuffix(Ref<System::String> text);
    Ref<System::String> EventName(Ref<System::String> text);
    static Ref<System::String> MakeStem(Ref<System::String> name);
    static void ResetAmbience();
    static RederEngine::Vector2 CameraPosition();

    Ref<System::Array<SoundRegionEntry>> regionEntries; // by region number
    Ref<RegionSet> regionSet;
    RederEngine::Vector2 probeSize;
    Ref<RegionIndex> regionIndex;
    Ref<RederEngine::Transform> emitter;
    Ref<System::Collections::Generic::List<int32_t>> activeRegions;
    int32_t currentRegion; // -1: none
    Ref<System::String> stem;
    Ref<RegionItem> probe;
    Ref<System::String> lastRegionName;
    bool muted; // no ambience; region events still play
    Ref<LevelRuntime> level;
    Ref<System::Action> onReload;

private:
    void CreateEmitter();
    void Post(Ref<System::String> eventName);
};
