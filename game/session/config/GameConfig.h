// GameConfig: the game's configuration asset, loaded by name on first use. Besides tuning values
// it carries the direction sets that snap the hero's movement, the platform paths and the
// platform profiles that decide how the game behaves on the running device.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/session/levels/LevelAddress.h"
#include "game/session/config/PlatformPaths.h"
#include "game/services/input/FolderCopy.h"

class LoadPlan;
class ContentPackageSet;
class HerdAnimal;

class PlatformProfile final : public System::Object
{
    REDER_CLASS(PlatformProfile, System::Object);
    static constexpr int32_t kNormal = 0;
    static constexpr int32_t kKiosk = 3;

    int32_t kind;
    Ref<System::Collections::Generic::List<LevelAddress>> levels;
    Ref<System::Array<int32_t>> platforms;
};

class AddressSet final : public System::Object
{
    REDER_CLASS(AddressSet, System::Object);
    void Build();
    bool Contains(Ref<LevelAddress> address) { return set->Contains(address); }

    Ref<System::Collections::Generic::List<LevelAddress>> addresses;
    Ref<System::Collections::Generic::HashSet<LevelAddress>> set;
};

// The content prefetcher's holder: a loaded configuration carries one, with or without a
// prefetch object in it.
class PrefetchHolder final : public System::Object
{
    REDER_CLASS(PrefetchHolder, System::Object);
    Ref<RederEngine::Object> prefetch;
};

class GameConfig final : public RederEngine::ScriptableObject
{
    REDER_CLASS(GameConfig, RederEngine::ScriptableObject);

    static constexpr const char* kAssetName = "GameConfig";
    static constexpr int32_t kDirectionSetCount = 5;

    struct Statics
    {
        Ref<GameConfig> instance;
    };

    void ctor();
    // Loads and initialises the asset once; NullReferenceException when it is missing.
    static Ref<GameConfig> get_Instance();
    static Ref<GameConfig> Create();
    void Initialise();
    // The loaded configuration's developer camera switch; off until a configuration has loaded.
    static bool DeveloperCameraOn();
    // The loaded configuration's idle-canvas switch; off until a configuration has loaded.
    static bool get_HideIdleCanvas();
    // The loaded configuration's tutorial skip and piece-hiding switches; off until one has loaded.
    static bool SkipsTutorials();
    static bool HidesPieces();
    // The loaded configuration's switch that stops walking while a trigger is held; off until one
    // has loaded.
    static bool TriggerStopsMovement();
    // The loaded configuration's switch that plays world videos without subtitles; off until one
    // has loaded.
    static bool HidesSubtitles();
    // The loaded configuration's switch that shows pieces collected before like the others; off
    // until one has loaded.
    static bool LooksPiecesUniform();
    // The loaded configuration's switch that makes the map screen raise its opened event; off
    // until one has loaded.
    static bool RaisesMapOpened();

    bool get_NetworkEnabled() { return networkEnabled; }
    void set_NetworkEnabled(bool value) { networkEnabled = value; }
    bool get_AnalyticsEnabled() { return analyticsEnabled; }
    Ref<PlatformProfile> get_ActiveProfile() { return activeProfile; }
    bool get_AlternateMode() { return false; }
    bool IsSingleDirection();
    // Unchanged unless snapping is on under control scheme 1; type 1 to 4 picks that set, else 0.
    RederEngine::Vector2 SnapDirection(int32_t type, float x, float y, float c);
    void PickProfile();
    void ComputeAnalytics();

    Ref<System::Object> elementList;
    float pickupValueA;
    float pickupValueB;
    float heroDelay;
    bool levelStartFlag;
    int32_t carryLimit;
    float carryThreshold;
    float gameSpeed;
    Ref<System::String> heroContactPrefix;
    int32_t contactKind;
    // The object kind whose kills of marked characters the statistics count.
    int32_t killStatisticsKind;
    int32_t jointStepMin;
    int32_t jointStepMax;
    Ref<System::Object> physicsKinds;
    float carryMassScale;
    float carryDragA;
    float carryDragB;
    bool networkEnabled;
    bool useHostLookup;
    Ref<System::String> serverEndpoint;
    int32_t serverPort;
    bool networkOnDemand;
    int32_t networkDisabledCode;
    Ref<System::Array<int32_t>> analyticsPlatforms;
    bool analyticsEnabled;
    Ref<System::Object> worldTable;
    Ref<System::String> serviceId;
    Ref<PrefabPool> effectsPool;
    bool flagE;
    bool flagF;
    int32_t releaseEffect;
    int32_t pointEffect;
    int32_t runtimeEffect;
    bool uiScaleFixed;
    int32_t triggerEvent;
    int32_t levelEndEvent;
    bool hintsDisabled;
    int32_t controlScheme;
    bool directionSnapping;
    Ref<System::Array<DirectionSet>> directionSets;
    float padAngle;
    float padSin;
    float padCos;
    bool showPadHints;
    Ref<System::Object> textTable;
    bool developerMode;
    bool completeAllLevels;
    bool elementTextOff;
    bool smoothTeleport;
    Ref<PlatformPaths> platformPaths;
    Ref<AddressSet> reviewLevels;
    Ref<PrefetchHolder> prefetcher;
    Ref<System::Collections::Generic::List<PlatformProfile>> profiles;
    Ref<PlatformProfile> activeProfile;
    // The camera service hands the camera to the arrow keys and the pad while it is on.
    bool developerCamera;
    // A landed pound shakes the level's camera follower for the duration, at the strength, along
    // the vertical offset.
    bool poundShake;
    float poundShakeDuration;
    float poundShakeStrength;
    float poundShakeOffset;
    // Reward bursts and collectible lines spawn their effects from effectsPool by these indices;
    // burst pieces fan out over rewardFanAngle degrees, each turned by up to half the jitter.
    int32_t rewardSpawnEffect;
    int32_t rewardCollectEffect;
    float rewardFanAngle;
    float rewardJitterAngle;
    int32_t firstCollectEffect;
    int32_t repeatCollectEffect;
    int32_t appearEffect;
    // What one creature's first death adds to the run's tally, and the bits a spawn keeps of it.
    int32_t tallyValue;
    // The chance in [0, 1] that a creature's death throws a bonus reward.
    float rewardChance;
    // The UI canvas is disabled while no screen shows.
    bool hideIdleCanvas;
    // Fresh sound-bank files for the sound-bank manager's reload key, which it switches on.
    Ref<FolderCopy> folderCopy;
    // The market's sizes: the slots that owned goods may fill, and the most goods listed.
    int32_t marketSlots;
    int32_t marketLimit;
    // Tilt steering is off.
    bool tiltOff;
    // The content download whose progress (0..1) the download indicator shows; none without one.
    Ref<LoadPlan> contentDownload;
    // The sound event of NPC meetings.
    uint32_t meetingSound;
    // Non-zero: movement commands do not turn the hero and the edge brake switches itself off.
    int32_t manualFacing;
    // The hero reads the developer keys every frame.
    bool developerInput;
    // The rhythm of every periodic catcher, in seconds.
    float catcherOpenTime;
    float catcherClosedTime;
    // The catch circle in world units and the mouth offset of every tongue catcher.
    float catchRadius;
    float catchOffsetX;
    float catchOffsetY;
    float swallowOffsetX;
    float swallowOffsetY;
    // The content packages, in order.
    Ref<ContentPackageSet> contentPackages;
    // The floater prefabs that liquids are filled with, by kind key.
    Ref<System::Array<HerdAnimal>> floaterTable;
    // Gesture tutorials pass at once, and mushroom pieces grow clear instead of tinted (for
    // recordings).
    bool skipTutorials;
    bool hidePieces;
    bool triggerStopsMovement;
    bool disableTouchGameplay;
    bool hideSubtitles;
    bool raiseMapOpened;
    bool pieceLookUniform;
};
