#include "game/session/config/GameConfig.h"

#include "game/session/config/HerdAnimal.h"
#include "game/session/config/LoadPlan.h"
#include "game/session/config/PlatformPaths.h"

#include <cmath>
#include <limits>
#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/config/ContentPackageSet.h"
#include "game/framework/utils/GameUtils.h"
#include "game/services/platform/PlatformSelection.h"

using RederEngine::Vector2;

namespace
{
constexpr float kGameConfigDegreesToRadians = 0.017453292f;

bool GameConfigListsPlatform(const Ref<System::Array<int32_t>>& platforms, int32_t code)
{
    if (platforms.Get() == nullptr)
        return false;
    for (int32_t i = 0; i < platforms->get_Length(); ++i)
        if ((*platforms)[i] == code)
            return true;
    return false;
}
} // namespace

void AddressSet::Build()
{
    set = New<System::Collections::Generic::HashSet<LevelAddress>>();
    for (int32_t i = 0; addresses.Get() && i < addresses->get_Count(); ++i)
        set->Add((*addresses)[i]);
}

void GameConfig::ctor()
{
    ScriptableObject::ctor();
    carryLimit = 5;
    triggerStopsMovement = true;
    disableTouchGameplay = true;
    carryThreshold = 0.3f;
    gameSpeed = 1.25f;
    heroContactPrefix = Str("Hero");
    jointStepMin = 2;
    jointStepMax = 4;
    serverPort = 36473;
    serviceId = Str("reder.platformer");
    releaseEffect = 76;
    pointEffect = 77;
    runtimeEffect = 78;
    rewardFanAngle = 90.0f;
    hintsDisabled = true;
    directionSets = System::Array<DirectionSet>::New(kDirectionSetCount);
    for (int32_t i = 0; i < kDirectionSetCount; ++i)
        (*directionSets)[i] = New<DirectionSet>();
    padAngle = 45.0f;
    showPadHints = true;
    developerMode = true;
    platformPaths = New<PlatformPaths>();
    tallyValue = 1;
    marketSlots = 5;
    marketLimit = 5;
    catcherOpenTime = 2.0f;
    catcherClosedTime = 1.5f;
    catchRadius = 2.0f;
    catchOffsetY = 0.5f;
    swallowOffsetY = 0.5f;
    contentPackages = New<ContentPackageSet>();
}

Ref<GameConfig> GameConfig::get_Instance()
{
    Statics& statics = StaticsOf<GameConfig>();
    if (!statics.instance)
    {
        Ref<GameConfig> config = GameUtils::LoadAsset<GameConfig>(Str(kAssetName));
        if (config.Get() == nullptr)
            ThrowNew<System::NullReferenceException>(System::String::Concat(Str("GameConfig: no asset named "), Str(kAssetName)));
        statics.instance = config;
        config->Initialise();
    }
    return statics.instance;
}

bool GameConfig::DeveloperCameraOn()
{
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    return config.Get() != nullptr && config->developerCamera;
}

bool GameConfig::get_HideIdleCanvas()
{
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    return config.Get() != nullptr && config->hideIdleCanvas;
}

bool GameConfig::SkipsTutorials()
{
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    return config.Get() != nullptr && config->skipTutorials;
}

bool GameConfig::HidesPieces()
{
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    return config.Get() != nullptr && config->hidePieces;
}

bool GameConfig::TriggerStopsMovement()
{
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    return config.Get() != nullptr && config->triggerStopsMovement;
}

bool GameConfig::HidesSubtitles()
{
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    return config.Get() != nullptr && config->hideSubtitles;
}

bool GameConfig::LooksPiecesUniform()
{
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    return config.Get() != nullptr && config->pieceLookUniform;
}

bool GameConfig::RaisesMapOpened()
{
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    return config.Get() != nullptr && config->raiseMapOpened;
}

Ref<GameConfig> GameConfig::Create()
{
    return Cast<GameConfig>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<GameConfig>()));
}

void GameConfig::Initialise()
{
    if (controlScheme == 1 && directionSnapping)
        for (int32_t set : {0, 1, 2, 4, 3})
            (*directionSets)[set]->Prepare();
    padSin = std::sin(padAngle * kGameConfigDegreesToRadians);
    padCos = std::cos(padAngle * kGameConfigDegreesToRadians);
    platformPaths->Resolve(PlatformSelection::PlatformCode());
    if (prefetcher.Get() == nullptr)
        ThrowNew<System::NullReferenceException>(Str("GameConfig: no prefetcher"));
    reviewLevels->Build();
    PickProfile();
    ComputeAnalytics();
}

bool GameConfig::IsSingleDirection()
{
    return directionSnapping && (*directionSets)[0]->angles->get_Length() == 1;
}

Vector2 GameConfig::SnapDirection(int32_t type, float x, float y, float c)
{
    if (!directionSnapping || controlScheme != 1)
        return {x, y};
    return (*directionSets)[type >= 1 && type <= 4 ? type : 0]->Snap(x, y, c);
}

void GameConfig::PickProfile()
{
    const int32_t code = PlatformSelection::PlatformCode();
    for (int32_t i = 0; profiles.Get() && i < profiles->get_Count(); ++i)
        if (GameConfigListsPlatform((*profiles)[i]->platforms, code))
        {
            activeProfile = (*profiles)[i];
            return;
        }
    activeProfile = New<PlatformProfile>();
}

void GameConfig::ComputeAnalytics()
{
    analyticsEnabled = GameConfigListsPlatform(analyticsPlatforms, PlatformSelection::PlatformCode());
}

REDER_CLASS_BEGIN(PlatformProfile, "", "PlatformProfile")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(kind);
    REDER_FIELD(levels);
    REDER_FIELD(platforms);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AddressSet, "", "AddressSet")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(addresses);
    REDER_FIELD_ACCESS(set, kFieldPrivate);
    REDER_METHOD(Build);
    REDER_METHOD(Contains);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PrefetchHolder, "", "PrefetchHolder")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(prefetch);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameConfig, "", "GameConfig")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(elementList);
    REDER_FIELD(pickupValueA);
    REDER_FIELD(pickupValueB);
    REDER_FIELD(heroDelay);
    REDER_FIELD(levelStartFlag);
    REDER_FIELD(carryLimit);
    REDER_FIELD(carryThreshold);
    REDER_FIELD(gameSpeed);
    REDER_FIELD(heroContactPrefix);
    REDER_FIELD(contactKind);
    REDER_FIELD(killStatisticsKind);
    REDER_FIELD(jointStepMin);
    REDER_FIELD(jointStepMax);
    REDER_FIELD(physicsKinds);
    REDER_FIELD(carryMassScale);
    REDER_FIELD(carryDragA);
    REDER_FIELD(carryDragB);
    REDER_FIELD(networkEnabled);
    REDER_FIELD(useHostLookup);
    REDER_FIELD(serverEndpoint);
    REDER_FIELD(serverPort);
    REDER_FIELD(networkOnDemand);
    REDER_FIELD(networkDisabledCode);
    REDER_FIELD(analyticsPlatforms);
    REDER_FIELD_ACCESS(analyticsEnabled, kFieldPrivate);
    REDER_FIELD(worldTable);
    REDER_FIELD(serviceId);
    REDER_FIELD(effectsPool);
    REDER_FIELD(flagE);
    REDER_FIELD(flagF);
    REDER_FIELD(releaseEffect);
    REDER_FIELD(pointEffect);
    REDER_FIELD(runtimeEffect);
    REDER_FIELD(uiScaleFixed);
    REDER_FIELD(triggerEvent);
    REDER_FIELD(levelEndEvent);
    REDER_FIELD(hintsDisabled);
    REDER_FIELD(controlScheme);
    REDER_FIELD(directionSnapping);
    REDER_FIELD(directionSets);
    REDER_FIELD(padAngle);
    REDER_FIELD_ACCESS(padSin, kFieldPrivate);
    REDER_FIELD_ACCESS(padCos, kFieldPrivate);
    REDER_FIELD(showPadHints);
    REDER_FIELD(textTable);
    REDER_FIELD(developerMode);
    REDER_FIELD(completeAllLevels);
    REDER_FIELD(elementTextOff);
    REDER_FIELD(smoothTeleport);
    REDER_FIELD(platformPaths);
    REDER_FIELD(folderCopy);
    REDER_FIELD(reviewLevels);
    REDER_FIELD(prefetcher);
    REDER_FIELD(profiles);
    REDER_FIELD_ACCESS(activeProfile, kFieldPrivate);
    REDER_FIELD(developerCamera);
    REDER_FIELD(poundShake);
    REDER_FIELD(poundShakeDuration);
    REDER_FIELD(poundShakeStrength);
    REDER_FIELD(poundShakeOffset);
    REDER_FIELD(rewardSpawnEffect);
    REDER_FIELD(rewardCollectEffect);
    REDER_FIELD(rewardFanAngle);
    REDER_FIELD(rewardJitterAngle);
    REDER_FIELD(firstCollectEffect);
    REDER_FIELD(repeatCollectEffect);
    REDER_FIELD(appearEffect);
    REDER_FIELD(tallyValue);
    REDER_FIELD(rewardChance);
    REDER_FIELD(hideIdleCanvas);
    REDER_FIELD(marketSlots);
    REDER_FIELD(marketLimit);
    REDER_FIELD(tiltOff);
    REDER_FIELD(contentDownload);
    REDER_FIELD(meetingSound);
    REDER_FIELD(manualFacing);
    REDER_FIELD(developerInput);
    REDER_FIELD(catcherOpenTime);
    REDER_FIELD(catcherClosedTime);
    REDER_FIELD(catchRadius);
    REDER_FIELD(catchOffsetX);
    REDER_FIELD(catchOffsetY);
    REDER_FIELD(swallowOffsetX);
    REDER_FIELD(swallowOffsetY);
    REDER_FIELD(contentPackages);
    REDER_FIELD(floaterTable);
    REDER_FIELD(skipTutorials);
    REDER_FIELD(hidePieces);
    REDER_FIELD(triggerStopsMovement);
    REDER_FIELD(disableTouchGameplay);
    REDER_FIELD(hideSubtitles);
    REDER_FIELD(pieceLookUniform);
    REDER_FIELD(raiseMapOpened);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Instance);
    REDER_METHOD(Create);
    REDER_METHOD(Initialise);
    REDER_METHOD(DeveloperCameraOn);
    REDER_METHOD(SkipsTutorials);
    REDER_METHOD(HidesPieces);
    REDER_METHOD(TriggerStopsMovement);
    REDER_METHOD(HidesSubtitles);
    REDER_METHOD(LooksPiecesUniform);
    REDER_METHOD(RaisesMapOpened);
    REDER_METHOD(get_HideIdleCanvas);
    REDER_METHOD(get_NetworkEnabled);
    REDER_METHOD(set_NetworkEnabled);
    REDER_METHOD(get_AnalyticsEnabled);
    REDER_METHOD(get_ActiveProfile);
    REDER_METHOD(get_AlternateMode);
    REDER_METHOD(IsSingleDirection);
    REDER_METHOD(SnapDirection);
    REDER_METHOD(PickProfile);
    REDER_METHOD(ComputeAnalytics);
REDER_CLASS_END()
