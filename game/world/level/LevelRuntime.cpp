#include "game/world/level/LevelRuntime.h"
#include "game/services/audio/AudioClipTable.h"
#include "game/session/levels/RunSnapshot.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/world/level/ModeComponent.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/touch/CommandIndicator.h"
#include "game/framework/pools/DisposalRegistry.h"
#include "game/world/camera/CameraDirector.h"
#include "game/world/camera/CameraService.h"
#include "game/world/content/ContentLoader.h"
#include "game/world/content/GearSettings.h"
#include "game/characters/core/Character.h"
#include "game/characters/states/HoldState.h"
#include "game/characters/states/GroundPoundState.h"
#include "game/framework/pools/DisposalRegistry.h"
#include "game/characters/core/JumpPhysics.h"
#include "game/characters/body/DamageSource.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/session/values/GoalTracker.h"
#include "game/session/interfaces/GameInput.h"
#include "game/world/level/BackgroundSource.h"
#include "game/world/level/CheckpointElement.h"
#include "game/world/level/ExitElement.h"
#include "game/world/level/HeroProxy.h"
#include "game/world/level/HeroBrake.h"
#include "game/world/level/LevelStateRegistry.h"
#include "game/world/camera/OffscreenTracker.h"
#include "game/world/pieces/PooledPiece.h"
#include "game/world/pieces/RewardBurst.h"
#include "game/session/interfaces/MessageDialog.h"
#include "game/framework/stores/OptionStore.h"
#include "game/framework/stores/PlatformOptions.h"
#include "game/session/progress/SharedProgressStore.h"
#include "game/session/progress/ProgressStore.h"
#include "game/world/level/RandomIntervalSpawner.h"
#include "game/world/pieces/SpecialPickup.h"
#include "game/session/interfaces/HudEvents.h"
#include "game/session/interfaces/RunningLevel.h"
#include "game/world/elements/PickupSpotElement.h"
#include "game/world/decoration/PrefabSetAsset.h"
#include "game/session/context/AssetRegistry.h"
#include "game/world/effects/EffectContainer.h"

void LevelRuntime::ctor()
{
    alternateStartPosition = {NAN, NAN};
    cameraBounds = {-10.0f, 5.0f, 20.0f, 10.0f};
    cameraFollowerDistance = 10.0f;
    farLayerDepth = NAN;
    farLayerDrop = 200.0f;
    heroMass = 1.0f;
    heroColor = {0.5f, 0.5f, 0.5f, 0.5f};
    modeLimit = INT32_MAX;
}

namespace
{
Ref<System::Array<System::Object>> ElementsUnder(const Ref<RederEngine::Transform>& root)
{
    Ref<System::Array<LevelElement>> elements = root->get_gameObject()->GetComponentsInChildren<LevelElement>(true);
    Ref<System::Array<System::Object>> objects = System::Array<System::Object>::New(elements->get_Length());
    for (int32_t i = 0; i < elements->get_Length(); ++i)
        (*objects)[i] = (*elements)[i];
    return objects;
}
} // namespace

void LevelRuntime::Awake()
{
    rewardBursts = New<RewardBurstPool>(kRewardBurstRecords);
    fixedTimers = New<TimerService>();
    frameTimers = New<TimerService>();
    if (prepareObjectsOnce)
        preparedObjects = New<System::Collections::Generic::HashSet<System::Object>>();
    state = kIdle;
    Ref<RederEngine::Transform> levelRoot = get_Root();
    // A level made from a prefab lists no objects of its own: the elements under it are its objects.
    if (!levelObjects)
        levelObjects = ElementsUnder(levelRoot);
    stateRegistry = New<LevelStateRegistry>(levelObjects);
    if (RederEngine::Object::OperatorBool(root))
        root->set_localPosition({0.0f, 0.0f, 0.0f});
    // The level's pool root: the effect pools' containers and the level's services hang on it.
    DisposalRegistry::Create(levelRoot);
    if (RederEngine::Object::OperatorBool(worldAnchorBody))
        RederEngine::Object::Destroy(worldAnchorBody->get_gameObject());
    Ref<RederEngine::GameObject> anchor = New<RederEngine::GameObject>(Str("WorldAnchor"));
    anchor->get_transform()->SetParent(levelRoot, false);
    anchor->get_transform()->set_localPosition({0.0f, 0.0f, 0.0f});
    worldAnchorBody = anchor->AddComponent<RederEngine::Rigidbody2D>();
    worldAnchorBody->set_bodyType(RederEngine::RigidbodyType2D::Static);
    anchor->AddComponent<RederEngine::BoxCollider2D>()->set_offset({0.0f, -20.0f});
    // A level starts at the configured speed, free of what a popup or panel of the last one held.
    if (Ref<GameConfig> config = StaticsOf<GameConfig>().instance)
        TimeScaleControl::Request(GameDirector::kGameSpeedSlot, 0, config->gameSpeed);
    TimeScaleControl::Request(TimeScaleSlots::kTutorialClock, 0, TimeScaleControl::kNeutralScale);
    TimeScaleControl::Request(TimeScaleSlots::kPopup, 0, TimeScaleControl::kNeutralScale);
}

Ref<RederEngine::Transform> LevelRuntime::get_Root()
{
    return RederEngine::Object::OperatorBool(root) ? root : get_transform();
}

Ref<RederEngine::Transform> LevelRuntime::get_ContentRoot()
{
    return RederEngine::Object::OperatorBool(contentRoot) ? contentRoot : get_Root();
}

Ref<RederEngine::Transform> LevelRuntime::ContentRootOf(const Ref<LevelSpace>& space)
{
    Ref<LevelRuntime> level = As<LevelRuntime>(space);
    return level ? level->get_ContentRoot() : space->get_SpaceRoot();
}

Ref<RederEngine::Transform> LevelRuntime::get_GoalReference()
{
    if (RederEngine::Object::OperatorBool(goalReference) && RederEngine::Object::OperatorBool(goalReference->targetTransform))
        return goalReference->targetTransform;
    return get_Root();
}

RederEngine::Vector3 LevelRuntime::get_GoalPosition()
{
    return get_GoalReference()->TransformPoint({goalPoint.x, goalPoint.y, 0.0f});
}

void LevelRuntime::set_GoalPosition(RederEngine::Vector3 worldPosition)
{
    const RederEngine::Vector3 local = get_GoalReference()->InverseTransformPoint(worldPosition);
    goalPoint = {local.x, local.y};
}

Ref<RederEngine::Transform> LevelRuntime::get_ActiveRoot()
{
    return RederEngine::Object::OperatorBool(bodyElement) ? bodyElement->targetTransform : get_Root();
}

void LevelRuntime::StartLevel(const Ref<LevelAddress>& levelAddress, int32_t kind, int32_t rewards)
{
    rewardsEnabled = rewards != 0;
    Ref<ModeComponent> mode = DirectorMode();
    if (RederEngine::Object::OperatorBool(mode))
        mode->heroColor = heroColor;
    entryKind = kind;
    address = levelAddress;
    startTime = RederEngine::Time::get_time();
    if (Ref<GameDirector> director = GameDirector::get_Instance(); RederEngine::Object::OperatorBool(director))
        statisticsStore = director->valueStore;
    if (statsTracker && statisticsStore)
        statsTracker->Build(statisticsStore);
    if (!runState)
        runState = New<LevelRunState>();
    float storedSecrets = NAN;
    if (address && statsTracker && statisticsStore && statsTracker->HasCounter(kSecretsStatistic) &&
        ValueStore::TryGetStored(statisticsStore, address->ToKey(), statsTracker->FirstGoalIndex(kSecretsStatistic), storedSecrets) && !std::isnan(storedSecrets))
        runState->SetCollectedValue(storedSecrets);
    JumpPhysics::StaticInit(); // the 2D settings are loaded by now
    if (!RederEngine::Object::OperatorBool(hero))
        hero = SpawnHero();
    Ref<RederEngine::Transform> levelRoot = get_Root();
    if (RederEngine::Object::OperatorBool(hero))
        PlaceHero(levelRoot, kind);
    if (!RederEngine::Object::OperatorBool(boundsWatcher))
        boundsWatcher = OffscreenTracker::Create(this, kBoundsWatcherMargin);
    Ref<CameraService> camera = CameraService::get_Instance();
    camera->SetAutomatic();
    if (RederEngine::Object::OperatorBool(hero))
        camera->SetTarget(hero->get_Model());
    const RederEngine::Vector3 origin = levelRoot->get_position();
    camera->SetBounds({cameraBounds.m_XMin + origin.x, cameraBounds.m_YMin + origin.y, cameraBounds.m_Width, cameraBounds.m_Height});
    SetUpFarLayer();
    for (int32_t i = 0; startupElements && i < startupElements->get_Length(); ++i)
        (*startupElements)[i]->Prepare(this);
    for (int32_t i = 0; startupReceivers && i < startupReceivers->get_Length(); ++i)
        (*startupReceivers)[i]->StartInLevel(this);
    CreateCameraFollower();
    SelectLevelInterface();
    if (address)
        ApplyEarlierMarks();
    countsCollectibles = stateRegistry && CountCollectibles() > 0;
    state = kRunning;
    // A hero who leaves the camera limits has fallen out of the level.
    if (RederEngine::Object::OperatorBool(hero))
    {
        boundsWatcher->Remove(hero->get_Model());
        boundsWatcher->Add(hero->get_Model(), OffscreenCallback::Bind(Ref<LevelRuntime>(this), &LevelRuntime::OnHeroOutOfView), 2.0f, 2.0f);
    }
    if (RederEngine::Object::OperatorBool(mode))
        mode->set_LevelValue(modeLimit);
    proxyPending = true;
    LevelCallbackRelay::NotifyStarted(get_Root(), this);
}

Ref<Hero> LevelRuntime::SpawnHero()
{
    // A level without a hero prefab still runs, without a hero.
    if (!RederEngine::Object::OperatorBool(AssetRegistry::Get(kHeroSlot)))
    {
        RederEngine::Debug::LogError(Str("LevelRuntime: the hero prefab is missing"));
        return nullptr;
    }
    return AssetRegistry::SpawnAs<RederEngine::GameObject>(kHeroSlot)->GetComponentInChildren<Hero>(true);
}

void LevelRuntime::PlaceHero(Ref<RederEngine::Transform> levelRoot, int32_t kind)
{
    hero->SetTint(heroColor);
    if (Ref<GameConfig> config = StaticsOf<GameConfig>().instance; config && config->poundShake)
        hero->poundLanded = PoundLandedHandler::Bind(Ref<LevelRuntime>(this), &LevelRuntime::ShakeOnPound);
    if (Ref<GameDirector> director = GameDirector::get_Instance(); RederEngine::Object::OperatorBool(director) && director->heroSettings)
        if (Ref<SharedProgressRecord> shared = director->GetSharedRecord())
        {
            hero->EquipThrowGear(shared->throwGearSelected);
            hero->EquipPoundGear(shared->poundGearSelected);
        }
    hero->airJumpEnabled = heroAirJumpEnabled;
    inputGate = get_gameObject()->AddComponent<CommandIndicator>();
    inputGate->hero = hero;
    if (overrideHeroMass)
        hero->get_BodyRigidbody()->set_mass(heroMass);
    hero->add_HitReported(HeroHitHandler::Bind(Ref<LevelRuntime>(this), &LevelRuntime::OnHeroHit));
    Ref<RederEngine::Transform> model = hero->get_Model();
    model->SetParent(levelRoot, false);
    const bool alternate = kind == kAlternateStartEntry && !std::isnan(alternateStartPosition.x);
    const RederEngine::Vector2 start = alternate ? alternateStartPosition : startPosition;
    const RederEngine::Vector3 p = levelRoot->TransformPoint({start.x, start.y, 0.0f});
    hero->SetFrontPoint(p.x, p.y, 0.0f);
    hero->set_ModelLocalRotation(RederEngine::Quaternion::get_identity());
    const RederEngine::Vector3 local = model->get_localPosition();
    respawnPosition = {local.x, local.y};
    heroBody = hero->get_BodyRigidbody();
}

// A restart keeps the follower of the first start.
void LevelRuntime::CreateCameraFollower()
{
    if (!RederEngine::Object::OperatorBool(cameraFollower))
        cameraFollower = CameraDirector::Create(get_Root(), cameraFollowerDistance);
}

void LevelRuntime::ShakeOnPound(Ref<GroundPoundState>)
{
    if (Ref<CameraDirector> director = As<CameraDirector>(cameraFollower); RederEngine::Object::OperatorBool(director))
        if (Ref<GameConfig> config = StaticsOf<GameConfig>().instance)
            director->ShakeLevel(config->poundShakeDuration, config->poundShakeStrength, {0.0f, config->poundShakeOffset, 0.0f});
}

// The main map's interface, or a sub-map's, handed the runtime; its extra object goes.
void LevelRuntime::SelectLevelInterface()
{
    const bool subMap = address && address->subMap >= 0;
    const int32_t slot = subMap ? kSubMapInterfaceSlot : kMainInterfaceSlot;
    // A level may run without an interface: the samples have none.
    if (!RederEngine::Object::OperatorBool(AssetRegistry::Get(slot)))
        return;
    Ref<RederEngine::GameObject> made = AssetRegistry::SpawnAs<RederEngine::GameObject>(slot);
    levelInterface = made->GetComponentInChildren<LevelInterface>(true);
    if (!RederEngine::Object::OperatorBool(levelInterface))
        return;
    levelInterface->callback = System::ActionOf<System::Object>::FromLambda([self = Ref<LevelRuntime>(this)](Ref<System::Object> request) { self->ReceiveRequest(request, nullptr); });
    levelInterface->StartInLevel(this);
    Ref<GameDirector> director = GameDirector::get_Instance();
    const bool keepExtra = RederEngine::Object::OperatorBool(director) && director->keepLevelIntroControls;
    if (!keepExtra && RederEngine::Object::OperatorBool(levelInterface->extraObject))
    {
        Ref<RederEngine::GameObject> extra = levelInterface->extraObject;
        levelInterface->extraObject = nullptr;
        RederEngine::Object::Destroy(extra);
    }
}

// The level's record keeps the marks of the map (entry 0) and of each sub-map (entry n + 1); taken
// over, they give the run's collected count, and a main map's sub-maps their child runs.
void LevelRuntime::ApplyEarlierMarks()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (!RederEngine::Object::OperatorBool(director) || !director->levelRecords)
        return;
    Ref<LevelAddress> levelKey = New<LevelAddress>(address->world, address->level, address->map);
    Ref<ProgressRecord> record = director->levelRecords->GetOrAddRecord(levelKey);
    Ref<LevelSnapshot> marks = record->NextSnapshot(address->subMap);
    if (!marks || !stateRegistry->ApplyMarks(marks))
        return;
    runState->ownCount = marks->CountCleared(); // collected
    if (address->subMap >= 0)
        return;
    for (int32_t i = 0; i + 1 < record->snapshots->get_Length(); ++i)
    {
        Ref<LevelRunState> child = New<LevelRunState>();
        if (Ref<LevelSnapshot> childMarks = (*record->snapshots)[i + 1])
            child->ownCount = childMarks->CountCleared();
        child->parent = runState;
        runState->GetChildren()->set_Item(i, child);
    }
}

Ref<LevelSnapshot> LevelRuntime::CollectedMarks()
{
    return stateRegistry->MakeMarks();
}

int32_t LevelRuntime::CountCollectibles()
{
    return stateRegistry->CountItems();
}

Ref<ModeComponent> LevelRuntime::DirectorMode()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    return RederEngine::Object::OperatorBool(director) ? director->get_ModeComponent() : nullptr;
}

void LevelRuntime::SetUpFarLayer()
{
    Ref<RederEngine::Transform> levelRoot = get_Root();
    if (RederEngine::Object::OperatorBool(backgroundRoot))
        RederEngine::Object::Destroy(backgroundRoot->get_gameObject());
    if (RederEngine::Object::OperatorBool(farLayer))
        RederEngine::Object::Destroy(farLayer->get_gameObject());
    farLayer = nullptr;
    backgroundRoot = BackgroundSource::Create(backgroundSource, backgroundHandle, cameraBounds);
    if (RederEngine::Object::OperatorBool(backgroundRoot))
    {
        backgroundRoot->SetParent(levelRoot, false);
        backgroundRoot->set_localPosition({0.0f, 0.0f, 0.0f});
    }
    if (!get_HasFarLayer() || !RederEngine::Object::OperatorBool(backgroundRoot))
        return;
    Ref<RederEngine::GameObject> layer = New<RederEngine::GameObject>(Str("FarLayer"));
    farLayer = layer->get_transform();
    farLayer->SetParent(levelRoot, false);
    farLayer->set_localPosition({0.0f, -farLayerDrop, 0.0f});
    Ref<System::Collections::Generic::List<RederEngine::Transform>> far = New<System::Collections::Generic::List<RederEngine::Transform>>();
    for (int32_t i = 0; i < backgroundRoot->get_childCount(); ++i)
        if (Ref<RederEngine::Transform> child = backgroundRoot->GetChild(i); child->get_localPosition().z > farLayerDepth)
            far->Add(child);
    for (int32_t i = 0; i < far->get_Count(); ++i)
        (*far)[i]->SetParent(farLayer, true);
}

void LevelRuntime::set_HasFarLayer(bool on)
{
    if (on != get_HasFarLayer())
        farLayerDepth = on ? kDefaultFarLayerDepth : NAN;
}

void LevelRuntime::Update()
{
    if (frameTimers)
        frameTimers->Update(RederEngine::Time::get_deltaTime());
    if (!RederEngine::Object::OperatorBool(farLayer))
        return;
    const float cameraX = CameraService::get_Instance()->get_transform()->get_localPosition().x;
    const float difference = cameraX - get_Root()->get_localPosition().x;
    farLayer->set_localRotation(RederEngine::Quaternion::Euler(0.0f, 0.0f, difference / farLayerDrop));
}

// The hero proxy is made once the start's frame has run, as the start routine does.
void LevelRuntime::LateUpdate()
{
    if (!proxyPending)
        return;
    proxyPending = false;
    PieceSupply::Prewarm(kPrewarmedPieces, get_Root());
    if (!RederEngine::Object::OperatorBool(hero))
        return;
    Ref<RederEngine::Transform> model = hero->get_Model();
    Ref<RederEngine::GameObject> proxy = New<RederEngine::GameObject>(Str("HeroProxy"));
    proxy->set_layer(kHeroProxyLayer);
    proxy->get_transform()->SetParent(get_Root(), false);
    proxy->get_transform()->set_position(model->get_position());
    Ref<RederEngine::Rigidbody2D> body = proxy->AddComponent<RederEngine::Rigidbody2D>();
    body->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
    proxy->AddComponent<RederEngine::CircleCollider2D>()->set_radius(kHeroProxyRadius);
    proxy->AddComponent<HeroProxy>()->target = model;
    heroProxy = proxy;
}

void LevelRuntime::FixedUpdate()
{
    if (fixedTimers)
        fixedTimers->Update(RederEngine::Time::get_fixedDeltaTime());
}

Ref<TimerEntry> LevelRuntime::AddFixedTimer(Ref<System::ActionOf<float>> progress, Ref<System::Action> done, float duration)
{
    return fixedTimers->Add(duration, progress, done);
}

Ref<TimerEntry> LevelRuntime::AddFrameTimer(Ref<System::ActionOf<float>> progress, Ref<System::Action> done, float duration)
{
    return frameTimers->Add(duration, progress, done);
}

float LevelRuntime::get_ElapsedTime()
{
    return RederEngine::Time::get_time() - startTime;
}

void LevelRuntime::EndLevel(int32_t type)
{
    if (state != kRunning)
        return;
    state = kEnded;
    Ref<ModeComponent> mode = DirectorMode();
    if (RederEngine::Object::OperatorBool(mode))
        mode->SetLevelActive(false);
    if (type == 0 && RederEngine::Object::OperatorBool(hero))
    {
        hero->get_Character()->Interrupt(hero->animationPriority);
        HeroBrake::Apply(hero, kBrakeSeconds);
        hero->PlayFinishAnimation(false);
    }
    else if (type == 1 && RederEngine::Object::OperatorBool(hero))
        HeroBrake::Apply(hero, kBrakeSeconds);
    Ref<LevelEndInfo> info = New<LevelEndInfo>();
    CollectResults();
    if (statsTracker && statsTracker->counters && statisticsStore && address)
        info->results = statsTracker->Commit(statisticsStore, address->ToKey());
    StopCameraFollow();
    info->runtime = this;
    info->immediate = type == 3;
    info->endType = static_cast<uint8_t>(type);
    if (ended)
        ended->Invoke(info);
    LevelCallbackRelay2::NotifyEnded(get_Root(), this);
    RaiseFinished(info);
}

void LevelRuntime::RaiseFinished(const Ref<LevelEndInfo>& info)
{
    if (!finished)
        return;
    Ref<LevelResult> result = New<LevelResult>();
    result->runtime = this;
    result->runState = runState;
    result->results = As<System::Collections::Generic::List<GoalResult>>(info->results);
    if (!result->results)
        result->results = New<System::Collections::Generic::List<GoalResult>>();
    // An immediate end goes on without the director's wait.
    result->nextStep = info->immediate;
    finished->Invoke(result);
}

void LevelRuntime::Fail(int32_t kind)
{
    if (state != kRunning)
        return;
    state = kFailed;
    StopCameraFollow();
    if (snapshotUpdate)
        snapshotUpdate->Invoke(SnapshotUpdater::Bind(Ref<LevelRuntime>(this), &LevelRuntime::UpdateSnapshotOnFailure));
    if (levelFailed)
        levelFailed->Invoke(kind);
    if (failed)
        failed->Invoke(kind);
}

void LevelRuntime::OnHeroHit(HeroHitReport report)
{
    if (heroHit)
        heroHit->Invoke(report);
    if (report.fatal)
        Fail(report.kind);
}

void LevelRuntime::SetGear(int32_t slot, int32_t index)
{
    if (slot == 0)
        hero->EquipThrowGear(index);
    else if (slot == 1)
        hero->EquipPoundGear(index);
}

bool LevelRuntime::CollectPickup(Ref<PickupSpotElement> spot)
{
    if (state != kRunning)
        return false;
    if (Ref<HomingPickup> pickup = spot->get_Pickup(); RederEngine::Object::OperatorBool(pickup))
    {
        // The display takes the pickup over and destroys it after its icon's flight; without a
        // display it goes at once.
        if (RederEngine::Object::OperatorBool(pickup->body))
            pickup->body->set_simulated(false);
        if (!HudEvents::PickupTaken(this, pickup->get_gameObject()))
            RederEngine::Object::Destroy(pickup->get_gameObject());
    }
    runState->collectedSlots->Add(spot->pickupNumber);
    if (pickupCollected)
        pickupCollected->Invoke(spot->pickupNumber);
    return true;
}

bool LevelRuntime::CollectSpecialPickup(Ref<SpecialPickup> pickup)
{
    if (state != kRunning)
        return false;
    HudEvents::SpecialShown(this, pickup);
    runState->collectedSlots->Add(pickup->slot);
    return true;
}

bool LevelRuntime::IsHeroObject(Ref<RederEngine::Object> object)
{
    if (!RederEngine::Object::OperatorBool(hero) || !RederEngine::Object::OperatorBool(object))
        return false;
    Ref<Character> character = hero->get_Character();
    if (object.Get() == character.Get())
        return true;
    // Riding: the vehicle's object counts as the hero's.
    Ref<HoldState> mount = hero->mountState;
    if (!RederEngine::Object::OperatorBool(mount) || !RederEngine::Object::OperatorEquals(character->get_CurrentState(), mount))
        return false;
    Ref<RederEngine::Component> vehicle = As<RederEngine::Component>(mount->held);
    if (!RederEngine::Object::OperatorBool(vehicle))
        return false;
    Ref<RederEngine::GameObject> own = As<RederEngine::GameObject>(object);
    if (Ref<RederEngine::Component> component = As<RederEngine::Component>(object))
        own = component->get_gameObject();
    return own.Get() == vehicle->get_gameObject().Get();
}

void LevelRuntime::StopCameraFollow()
{
    CameraService::get_Instance()->StopFollowing();
    if (RederEngine::Object::OperatorBool(cameraFollower))
        cameraFollower->set_enabled(false);
}

void LevelRuntime::AddCollected(int32_t amount)
{
    runState->ownCount += amount; // collected
    if (collectedAdded)
        collectedAdded->Invoke(amount);
}

void LevelRuntime::AdvanceTallyA()
{
    runState->tallyA += 1;
    if (tallyAdvanced)
        tallyAdvanced->Invoke(this);
}

void LevelRuntime::AddToTally(Ref<System::Object>, int32_t value, RederEngine::Vector3 position)
{
    if (state != kRunning)
        return;
    // The tally's icon flies from where it was earned into the second overlay's row.
    HudEvents::TallyCollected(this, position.x, position.y, position.z);
    runState->tallyA += value;
    if (tallyAdvanced)
        tallyAdvanced->Invoke(this);
}

void LevelRuntime::AdvanceTallyB()
{
    runState->tallyB += 1;
}

Ref<ValueStore> LevelRuntime::CollectResults()
{
    if (!statsTracker || !statsTracker->counters || !runState)
        return statisticsStore;
    statsTracker->ResetCounters();
    statsTracker->Add(kAttemptsStatistic, statisticsStore, static_cast<float>(runState->runValue)); // attempts
    statsTracker->Add(kFinishedStatistic, statisticsStore, 1.0f);
    for (int32_t i = 0; i < runState->tallyC; ++i)
        statsTracker->Add(kTallyCStatistic, statisticsStore, 1.0f);
    statsTracker->Add(kSecretsStatistic, statisticsStore, runState->GetCollectedValue()); // the secret mask
    for (int32_t i = FinishedWeightReports(runState->GetChildrenSum()); i > 0; --i)
        statsTracker->Add(kFinishedSubMapsStatistic, statisticsStore, 1.0f);
    statsTracker->Add(kTimeStatistic, statisticsStore, get_ElapsedTime());
    return statisticsStore;
}

bool LevelRuntime::UpdateSnapshotOnFailure(Ref<RunSnapshot> snapshot)
{
    if (!snapshot || !snapshot->runState)
        return false;
    snapshot->runState->runValue += 1; // attempts
    snapshot->elapsed = get_ElapsedTime();
    return true;
}

void LevelRuntime::Exit(Ref<ExitElement> exit)
{
    if (state != kRunning)
        return;
    state = kExited;
    respawnPosition = exit->get_SidePoint();
    exitPoint = exit->get_ResumePoint();
    const RederEngine::Vector3 p = exit->get_Position();
    exitLanding = {p.x, p.y + 2.0f};
    if (exited)
        exited->Invoke(this, exit->number, exit->flag);
}

void LevelRuntime::ReachCheckpoint(Ref<CheckpointElement> checkpoint)
{
    if (state != kRunning)
        return;
    if (checkpoint)
    {
        checkpointNumber = checkpoint->order + 1;
        respawnPosition = checkpoint->get_Point();
    }
    else
    {
        const RederEngine::Vector3 local = hero->get_Model()->get_localPosition();
        respawnPosition = {local.x, local.y};
    }
    if (checkpointReached)
        checkpointReached->Invoke(checkpoint);
}

void LevelRuntime::MoveHeroToCheckpoint(int32_t number)
{
    if (number <= 0)
        return;
    const RederEngine::Vector2 point = (*checkpoints)[number - 1]->get_Point();
    hero->get_Model()->set_localPosition({point.x, point.y, 0.0f});
}

RederEngine::Vector2 LevelRuntime::CheckpointPosition(int32_t index)
{
    return (*checkpoints)[index]->get_Point();
}

Ref<RunSnapshot> LevelRuntime::CaptureSnapshot()
{
    Ref<RunSnapshot> snapshot = New<RunSnapshot>();
    snapshot->respawnPosition = respawnPosition;
    snapshot->exitPoint = exitPoint;
    snapshot->exitLanding = exitLanding;
    snapshot->elapsed = get_ElapsedTime();
    snapshot->runState = runState ? New<LevelRunState>(runState) : nullptr;
    snapshot->choiceAnswered = choiceAnswered;
    snapshot->objectStates = stateRegistry ? stateRegistry->GetStates() : nullptr;
    snapshot->collectedMarks = stateRegistry ? stateRegistry->MakeMarks() : nullptr;
    Ref<ModeComponent> mode = DirectorMode();
    snapshot->modeValue = RederEngine::Object::OperatorBool(mode) ? mode->get_LevelValue() : INT32_MAX;
    return snapshot;
}

void LevelRuntime::RestoreSnapshot(Ref<RunSnapshot> snapshot)
{
    if (!snapshot)
        return;
    if (stateRegistry)
        stateRegistry->SetStates(snapshot->objectStates);
    if (Ref<ModeComponent> mode = DirectorMode(); RederEngine::Object::OperatorBool(mode))
        mode->set_LevelValue(snapshot->modeValue);
    respawnPosition = snapshot->resumeAtExit ? snapshot->exitPoint : snapshot->respawnPosition;
    if (RederEngine::Object::OperatorBool(hero))
        hero->get_Model()->set_localPosition({respawnPosition.x, respawnPosition.y + 0.1f, 0.0f});
    startTime = RederEngine::Time::get_time() - snapshot->elapsed;
    choiceAnswered = snapshot->choiceAnswered;
    // A stored record without a run state keeps the fresh one: the level end reads it.
    if (snapshot->runState)
        runState = New<LevelRunState>(snapshot->runState);
}

bool LevelRuntime::RouteInput(WalkArgs command)
{
    if (inputStep)
        inputStep->Invoke(command);
    if (state != kRunning || !RederEngine::Object::OperatorBool(hero))
        return false;
    if (RederEngine::Object::OperatorBool(inputGate) && !inputGate->ShowCommand(command))
        return false; // held back until the input gate has woken
    return hero->HandleCommand(command) != Hero::kCommandNotTaken;
}

void LevelRuntime::SpawnRewardBurst(Ref<System::Object>, int32_t amount, float x, float y, float z)
{
    if (!rewardsEnabled)
        return;
    RewardBurst::Begin(rewardBursts, amount, this, x, y, z);
    AddCollected(amount);
}

bool LevelRuntime::RecordSecret(Ref<SecretItem> item)
{
    if (state != kRunning)
        return false;
    const int32_t id = item->get_SecretId();
    // A secret that is a special pickup flies into its slot; the row shows every secret found.
    Ref<RederEngine::Component> component = As<RederEngine::Component>(item);
    Ref<SpecialPickup> pickup = RederEngine::Object::OperatorBool(component) ? component->GetComponent<SpecialPickup>() : nullptr;
    if (RederEngine::Object::OperatorBool(pickup))
        HudEvents::SpecialShown(this, pickup);
    runState->collectedSlots->Add(id); // the found secrets
    if (snapshotUpdate)
        snapshotUpdate->Invoke(SnapshotUpdater::FromLambda([id](Ref<RunSnapshot> snapshot) {
            if (!snapshot || !snapshot->runState)
                return false;
            snapshot->runState->collectedSlots->Add(id);
            return true;
        }));
    return true;
}

void LevelRuntime::ShowMarker(float x, float y, float z)
{
    if (state != kRunning)
        return;
    HudEvents::ItemCollected(this, x, y, z);
}

bool LevelRuntime::OfferGear(Ref<Hero> offeredTo, int32_t slot, int32_t index, Ref<System::Object> offer)
{
    if (offeredTo.Get() != hero.Get() || !hero->IsIdleOrWalking() || !gearValidator || !gearValidator->Invoke(slot, index, offer))
        return false;
    Ref<GearSettings> settings = ContentLoader::get_GearSettings();
    const float duration = (settings ? settings->equipDuration : 0.0f) + kGearEquipExtra;
    if (slot == 0)
        hero->EquipThrowGearAnimated(index, duration);
    else if (slot == 1)
        hero->EquipPoundGearAnimated(index, duration);
    return true;
}

bool LevelRuntime::PrepareOnce(Ref<System::Object> object)
{
    if (!preparedObjects || !preparedObjects->Add(object))
        return false;
    if (Ref<EffectContainer> effects = EffectContainer::Of(object); RederEngine::Object::OperatorBool(effects))
        effects->PrepareAll(nullptr);
    return true;
}

int32_t LevelRuntime::get_ModeValue()
{
    Ref<ModeComponent> mode = DirectorMode();
    return RederEngine::Object::OperatorBool(mode) ? mode->get_LevelValue() : modeLimit;
}

void LevelRuntime::ResetModeValue()
{
    if (Ref<ModeComponent> mode = DirectorMode(); RederEngine::Object::OperatorBool(mode))
        mode->set_LevelValue(INT32_MAX);
}

void LevelRuntime::AnswerChoice(const Ref<System::ActionOf<bool>>& answer, bool value)
{
    if (!value)
        ResetModeValue();
    answer->Invoke(value);
}

void LevelRuntime::AskPlayerChoice(Ref<System::ActionOf<bool>> answer)
{
    Ref<PlatformOptions> settings = OptionStore::GetPlatformOptions(OptionStore::get_Current());
    if (settings->value == kChoiceSettingsMode)
    {
        AnswerChoice(answer, false);
        return;
    }
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<LevelAddress> current = RederEngine::Object::OperatorBool(director) && director->get_LevelFlow() ? director->get_CurrentAddress() : nullptr;
    if (!current || (current->subMap < 0 && !director->levelRecords->IsCompleted(current)))
    {
        answer->Invoke(true);
        return;
    }
    if (choicePending)
    {
        choiceWaiters->Add(answer);
        return;
    }
    // On a controller the question is never asked and the answer is to go on.
    const bool controller = GameInput::get_Mode() == GameInput::kModeController;
    if (!askChoice || controller || choiceAnswered)
    {
        choiceAnswered = true;
        AnswerChoice(answer, controller || !settings->flag);
        return;
    }
    choicePending = true;
    choiceAnswered = true;
    choiceWaiters = New<System::Collections::Generic::List<System::ActionOf<bool>>>();
    Ref<System::Array<System::String>> buttons = System::Array<System::String>::New(2);
    (*buttons)[0] = MessageDialog::Localised("choice.go_on");
    (*buttons)[1] = MessageDialog::Localised("choice.hold_back");
    Ref<LevelRuntime> self = this;
    MessageDialog::Show(MessageDialog::Localised("choice.question"), buttons, System::ActionOf<int32_t>::FromLambda([self, settings, answer](int32_t button) {
                            settings->flag = button == 1;
                            OptionStore::SetPlatformOptions(OptionStore::get_Current(), settings);
                            const bool value = !settings->flag;
                            self->AnswerChoice(answer, value);
                            for (int32_t i = 0; i < self->choiceWaiters->get_Count(); ++i)
                                (*self->choiceWaiters)[i]->Invoke(value);
                            self->choiceWaiters->Clear();
                            self->choicePending = false;
                        }));
}

Ref<System::Object> LevelRuntime::OnInput(int32_t inputId, Ref<System::Object>)
{
    if (inputId == kFinishInput)
        Finish();
    return nullptr;
}

void LevelRuntime::ReceiveObject(const Ref<System::Object>& item, const Ref<System::Object>& record)
{
    ReceiveRequest(item, record);
}

void LevelRuntime::ReceiveRequest(const Ref<System::Object>& item, const Ref<System::Object>& record)
{
    if (!item || item->GetManagedClass() != Boxed<int32_t>::ClassOf())
    {
        RederEngine::Debug::LogWarning(Str("The level runtime takes only input ids from outside; the request is dropped."));
        return;
    }
    OnInput(Unbox<int32_t>(item), record);
}

void LevelRuntime::End()
{
    if (endHandler.Get() != nullptr)
        endHandler->Invoke(this);
    if (Ref<DisposalRegistry> services = DisposalRegistry::get_Instance())
        services->Release();
    RederEngine::Object::Destroy(get_gameObject());
}

Ref<DamageSource> LevelRuntime::GetHazardSource()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (!RederEngine::Object::OperatorBool(director) || !director->get_LevelFlow())
        return nullptr;
    Ref<LevelRuntime> level = director->get_CurrentLevel();
    return RederEngine::Object::OperatorBool(level) ? level->hazardSource : nullptr;
}

void LevelRuntime::AnswerRunningLevel()
{
    RunningLevelAnswers answers;
    answers.hazardSource = &GetHazardSource;
    RunningLevel::Answer(answers);
}

Ref<LevelSnapshot> LevelRuntime::OwnCollection()
{
    // Unless one was handed over, the marks of the level's own collectible sets as they stand.
    if (ownCollection)
        return ownCollection;
    return stateRegistry ? CollectedMarks() : LevelSnapshot::Empty();
}

void LevelRuntime::add_CharacterEvent(Ref<System::ActionOf<Character>> handler)
{
    characterEvent = Cast<System::ActionOf<Character>>(System::Delegate::Combine(characterEvent, handler));
}

void LevelRuntime::remove_CharacterEvent(Ref<System::ActionOf<Character>> handler)
{
    characterEvent = Cast<System::ActionOf<Character>>(System::Delegate::Remove(characterEvent, handler));
}

void LevelRuntime::RaiseCharacterEvent(Ref<Character> character)
{
    ++characterEventCount;
    if (characterEvent)
        characterEvent->Invoke(character);
}

void LevelRuntime::CountDelivery(Ref<LevelElement>, Ref<Character>)
{
    if (runState)
        runState->tallyC += 1;
}

bool LevelRuntime::RegisterLibrary(Ref<PrefabSetAsset> library)
{
    if (!registeredLibraries)
        registeredLibraries = New<System::Collections::Generic::HashSet<PrefabSetAsset>>();
    if (!registeredLibraries->Add(library))
        return false;
    library->prefabSet->Prepare(nullptr);
    return true;
}

REDER_CLASS_BEGIN(LevelRuntime, "", "LevelRuntime")
    REDER_IMPLEMENTS(LevelSpace);
    REDER_FIELD(hero);
    REDER_FIELD(soundClips);
    REDER_FIELD(state);
    REDER_FIELD(heroHit);
    REDER_FIELD(ended);
    REDER_FIELD(levelFailed);
    REDER_FIELD(inputGate);
    REDER_METHOD(EndLevel);
    REDER_METHOD(Finish);
    REDER_METHOD(Fail);
    REDER_METHOD(OnHeroHit);
    REDER_METHOD(RouteInput);
    REDER_METHOD(get_IsRunning);
    REDER_METHOD(CollectSpecialPickup);
    REDER_METHOD(get_NoMenu);
    REDER_METHOD(get_CountsCollectibles);
    REDER_METHOD(get_ModeValue);
    REDER_METHOD(RefreshObjectives);
    REDER_METHOD(get_Hero);
    REDER_FIELD(worldAnchorBody);
    REDER_FIELD(endHandler);
    REDER_FIELD(finished);
    REDER_FIELD(failed);
    REDER_FIELD(subMapRequested);
    REDER_FIELD(checkpointReached);
    REDER_FIELD(itemNotice);
    REDER_FIELD(runState);
    REDER_FIELD(checkpointNumber);
    REDER_FIELD(checkpoints);
    REDER_FIELD(defaultStart);
    REDER_FIELD(startPosition);
    REDER_FIELD(goalPoint);
    REDER_FIELD(goalReference);
    REDER_FIELD(contentRoot);
    REDER_FIELD(exitPolicy);
    REDER_FIELD(collectableCount);
    REDER_FIELD(ownCollection);
    REDER_FIELD(ObjectList);
    REDER_FIELD(cameraFollower);
    REDER_FIELD(boundsWatcher);
    REDER_FIELD(heroBody);
    REDER_FIELD(gestureTargets);
    REDER_FIELD(hazardSource);
    REDER_METHOD(StartLevel);
    REDER_METHOD(RespawnLevelObject);
    REDER_METHOD(End);
    REDER_METHOD(ReceiveObject);
    REDER_METHOD(ReceiveRequest);
    REDER_METHOD(CheckpointCount);
    REDER_METHOD(CheckpointPosition);
    REDER_METHOD(DefaultStart);
    REDER_METHOD(SetStartPosition);
    REDER_METHOD(get_GoalReference);
    REDER_METHOD(get_ContentRoot);
    REDER_METHOD(get_GoalPosition);
    REDER_METHOD(set_GoalPosition);
    REDER_METHOD(ExitPolicy);
    REDER_METHOD(OwnCollection);
    REDER_METHOD(CollectableCount);
    REDER_METHOD(get_RunState);
    REDER_METHOD(get_CameraFollower);
    REDER_METHOD(GetHazardSource);
    REDER_FIELD(root);
    REDER_FIELD(startupReceivers);
    REDER_FIELD(alternateStartPosition);
    REDER_FIELD(cameraBounds);
    REDER_FIELD(cameraFollowerDistance);
    REDER_FIELD(backgroundSource);
    REDER_FIELD_ACCESS(backgroundHandle, kFieldPrivate);
    REDER_FIELD(farLayerDepth);
    REDER_FIELD(farLayerDrop);
    REDER_FIELD_ACCESS(backgroundRoot, kFieldPrivate);
    REDER_FIELD_ACCESS(farLayer, kFieldPrivate);
    REDER_FIELD_ACCESS(address, kFieldPrivate);
    REDER_FIELD_ACCESS(entryKind, kFieldPrivate);
    REDER_FIELD_ACCESS(startTime, kFieldPrivate);
    REDER_FIELD_ACCESS(respawnPosition, kFieldPrivate);
    REDER_FIELD_ACCESS(exitPoint, kFieldPrivate);
    REDER_FIELD_ACCESS(exitLanding, kFieldPrivate);
    REDER_FIELD_ACCESS(choiceAnswered, kFieldPrivate);
    REDER_FIELD_ACCESS(fixedTimers, kFieldPrivate);
    REDER_FIELD_ACCESS(frameTimers, kFieldPrivate);
    REDER_FIELD_ACCESS(proxyPending, kFieldPrivate);
    REDER_FIELD_ACCESS(heroProxy, kFieldPrivate);
    REDER_FIELD(snapshotUpdate);
    REDER_FIELD(exited);
    REDER_FIELD(inputStep);
    REDER_FIELD(tallyAdvanced);
    REDER_FIELD(collectedAdded);
    REDER_FIELD(pickupCollected);
    REDER_FIELD(overrideHeroMass);
    REDER_FIELD(heroMass);
    REDER_FIELD(heroAirJumpEnabled);
    REDER_FIELD(statsTracker);
    REDER_FIELD_ACCESS(statisticsStore, kFieldPrivate);
    REDER_FIELD(startupElements);
    REDER_FIELD(bodyElement);
    REDER_FIELD(heroColor);
    REDER_FIELD(modeLimit);
    REDER_FIELD_ACCESS(rewardsEnabled, kFieldPrivate);
    REDER_FIELD(rewardsSuppressed);
    REDER_FIELD(levelObjects);
    REDER_FIELD_ACCESS(stateRegistry, kFieldPrivate);
    REDER_FIELD(prepareObjectsOnce);
    REDER_FIELD_ACCESS(preparedObjects, kFieldPrivate);
    REDER_FIELD(gearValidator);
    REDER_FIELD(askChoice);
    REDER_FIELD(keepsPointer);
    REDER_FIELD_ACCESS(choicePending, kFieldPrivate);
    REDER_FIELD_ACCESS(choiceWaiters, kFieldPrivate);
    REDER_FIELD_ACCESS(levelInterface, kFieldPrivate);
    REDER_FIELD_ACCESS(rewardBursts, kFieldPrivate);
    REDER_FIELD(noMenu);
    REDER_FIELD_ACCESS(countsCollectibles, kFieldPrivate);
    REDER_FIELD(characterEvent);
    REDER_FIELD(characterEventCount);
    REDER_FIELD(partLibrary);
    REDER_FIELD(allowForeignLibraries);
    REDER_FIELD(registeredLibraries);
    REDER_METHOD(SpawnRewardBurst);
    REDER_METHOD(RecordSecret);
    REDER_METHOD(ShowMarker);
    REDER_METHOD(OfferGear);
    REDER_METHOD(PrepareOnce);
    REDER_METHOD(AskPlayerChoice);
    REDER_METHOD(ResetModeValue);
    REDER_METHOD(get_RewardsActive);
    REDER_METHOD(get_LevelObjects);
    REDER_METHOD(CollectedMarks);
    REDER_METHOD(CountCollectibles);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(LateUpdate);
    REDER_METHOD(FixedUpdate);
    REDER_METHOD(get_Root);
    REDER_METHOD(get_ActiveRoot);
    REDER_METHOD(ShakeOnPound);
    REDER_METHOD(get_WorldAnchor);
    REDER_METHOD(get_HasFarLayer);
    REDER_METHOD(set_HasFarLayer);
    REDER_METHOD(AddFixedTimer);
    REDER_METHOD(AddFrameTimer);
    REDER_METHOD(get_ElapsedTime);
    REDER_METHOD(IsFreshEntry);
    REDER_METHOD(FailWithCode1);
    REDER_METHOD(OnHeroOutOfView);
    REDER_METHOD(FailWithCode10);
    REDER_METHOD(Exit);
    REDER_METHOD(ReachCheckpoint);
    REDER_METHOD(MoveHeroToCheckpoint);
    REDER_METHOD(get_CheckpointNumber);
    REDER_METHOD(set_CheckpointNumber);
    REDER_METHOD(CaptureSnapshot);
    REDER_METHOD(RestoreSnapshot);
    REDER_METHOD(UpdateSnapshotOnFailure);
    REDER_METHOD(CollectResults);
    REDER_METHOD(SetGear);
    REDER_METHOD(IsHeroObject);
    REDER_METHOD(CollectPickup);
    REDER_METHOD(StopCameraFollow);
    REDER_METHOD(CreateCameraFollower);
    REDER_METHOD(QueryDirectorFlag);
    REDER_METHOD(AddCollected);
    REDER_METHOD(AddOneCollected);
    REDER_METHOD(AdvanceTallyA);
    REDER_METHOD(AdvanceTallyB);
    REDER_METHOD(AddToTally);
    REDER_METHOD(FinishedWeightReports);
    REDER_METHOD(add_CharacterEvent);
    REDER_METHOD(remove_CharacterEvent);
    REDER_METHOD(RaiseCharacterEvent);
    REDER_METHOD(RegisterLibrary);
    REDER_METHOD(CountDelivery);
REDER_CLASS_END()
REDER_CLASS_BEGIN(SnapshotUpdateHandler, "", "SnapshotUpdateHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
REDER_CLASS_BEGIN(LevelExitHandler, "", "LevelExitHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
REDER_CLASS_BEGIN(InputStepHandler, "", "InputStepHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
