// The sound components against the recording kit: event players, the indexed and impact posts,
// the frame-gated level element, game parameters, visibility runs, bank sets and the manager's
// reload, and the region ambience.
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/assets/RegionSet.h"
#include "game/world/sound/SoundBankManager.h"
#include "game/world/logic/InputWires.h"
#include "game/world/sound/SoundEventComponents.h"
#include "game/services/audio/SoundKit.h"
#include "game/world/sound/SoundParameterElement.h"
#include "game/world/sound/CueSoundPlayer.h"
#include "game/world/sound/GroundSound.h"
#include "game/services/audio/RandomSoundPlayer.h"
#include "game/services/audio/SoundObjectTracker.h"
#include "game/world/sound/SoundRegionElement.h"
#include "game/services/audio/tests/SoundProbes.h"
#include "game/services/audio/tests/SoundLog.h"
#include "game/services/audio/VisibilitySound.h"
#include "game/world/camera/CameraService.h"
#include "game/services/input/FolderCopy.h"
#include "game/characters/states/SurfaceState.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/session/config/GameConfig.h"
#include "game/world/camera/CameraDirector.h"
#include "game/world/sound/SoundEventElement.h"
#include "game/world/level/LevelRuntime.h"

namespace CharacterTests
{
using RederEngine::BoxCollider2D;
using RederEngine::GameObject;
using Strings = std::vector<std::string>;

class SoundTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        AkSoundEngine::TakeLog();
        Ref<GameConfig> config = Cast<GameConfig>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<GameConfig>()));
        config->folderCopy = New<FolderCopy>();
        StaticsOf<GameConfig>().instance = config;
    }
    void TearDown() override
    {
        StaticsOf<GameConfig>().instance = nullptr;
        CharacterWorldTest::TearDown();
    }
    static Strings Calls() { return SoundTests::TakeCalls(); }
    template<class T>
    Ref<T> Add(const char* name)
    {
        return New<GameObject>(Str(name))->AddComponent<T>();
    }
};

TEST_F(SoundTest, AnEventPostedByNameReachesTheKitAsItsNamesID)
{
    std::vector<std::vector<uint64_t>>& posted = SoundTests::KitPosts();
    posted.clear();
    Ref<GameObject> speaker = New<GameObject>(Str("speaker"));
    const uint32_t playing = AkSoundEngine::PostEvent(Str("Play_Wind"), speaker);
    AkSoundEngine::PostEvent(Ref<System::String>(), speaker);
    // FNV-1 of "play_wind": the case of A to Z does not count.
    EXPECT_EQ(SoundKitNameID("Play_Wind"), 1020223172u);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], (std::vector<uint64_t>{1020223172u, uint64_t(uint32_t(speaker->GetInstanceID())), playing}));
}

TEST_F(SoundTest, TheKitKeepsEveryCallWithItsFrameAndCountsPlayingIdsUp)
{
    Ref<GameObject> speaker = New<GameObject>(Str("speaker"));
    EXPECT_EQ(AkSoundEngine::PostEvent(7u, speaker), 1u);
    EXPECT_EQ(AkSoundEngine::PostEvent(Str("Play_Wind"), speaker), 2u);
    AkSoundEngine::SetResult(Str("RegisterGameObj"), 2);
    EXPECT_EQ(AkSoundEngine::RegisterGameObj(speaker, Str("speaker")), 2);
    AkSoundEngine::SetSwitch(3u, 4u, speaker);
    AkSoundEngine::SetObjectPosition(speaker, {1.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    AkBankManager::LoadBank(Str("Init"));
    AkBankManager::LoadBank(Str("Init"));
    AkBankManager::UnloadBank(Str("Init"));
    AkBankManager::UnloadBank(Str("Init"));
    Ref<System::Collections::Generic::List<System::String>> log = AkSoundEngine::TakeLog();
    ASSERT_EQ(log->get_Count(), 7);
    const std::string frame = std::to_string(RederEngine::Time::get_renderedFrameCount()) + " ";
    EXPECT_EQ((*log)[0]->ToUtf8(), frame + "PostEvent 7 speaker 1");
    EXPECT_EQ((*log)[1]->ToUtf8(), frame + "PostEvent Play_Wind speaker 2");
    EXPECT_EQ((*log)[2]->ToUtf8(), frame + "RegisterGameObj speaker speaker");
    EXPECT_EQ((*log)[3]->ToUtf8(), frame + "SetSwitch 3 4 speaker");
    EXPECT_EQ((*log)[4]->ToUtf8(), frame + "SetObjectPosition speaker 1,2,0 0,0,1 0,1,0");
    EXPECT_EQ((*log)[5]->ToUtf8(), frame + "LoadBank Init") << "the first load only";
    EXPECT_EQ((*log)[6]->ToUtf8(), frame + "UnloadBank Init") << "the last unload only";
}

// The bank manager's first load and last unload of a bank reach the kit, by the bank's name.
TEST_F(SoundTest, TheBankManagerLoadsAndUnloadsItsBanksInTheKit)
{
    std::vector<std::string>& kit = SoundTests::KitBankCalls();
    kit.clear();
    for (int i = 0; i < 2; ++i)
        AkBankManager::LoadBank(Str("Held.bnk"));
    AkBankManager::UnloadBank(Str("Held.bnk"));
    EXPECT_EQ(kit, (std::vector<std::string>{"load Held.bnk"})) << "still held once";
    AkBankManager::UnloadBank(Str("Held.bnk"));
    AkBankManager::UnloadBank(Str("Held.bnk"));
    EXPECT_EQ(kit, (std::vector<std::string>{"load Held.bnk", "unload Held.bnk"}));
}

TEST_F(SoundTest, APlayerStartedTwiceKeepsTheSecondIdAndDisableStopsOnlyThatOne)
{
    Ref<SoundEventPlayer> player = Add<SoundEventPlayer>("player");
    player->eventId = 40;
    player->Start();
    player->Start();
    player->OnDisable();
    EXPECT_EQ(Calls(), (Strings{"PostEvent 40 player 1", "PostEvent 40 player 2", "StopPlayingID 2"}));
    player->postStopEvent = true;
    player->stopEventId = 41;
    player->OnDisable();
    EXPECT_EQ(Calls(), (Strings{"PostEvent 41 player 3"}));
}

TEST_F(SoundTest, IndexedEventsRoundHalfToEvenAndImpactsMustExceedTheThreshold)
{
    Ref<IndexedSoundEvent> indexed = Add<IndexedSoundEvent>("indexed");
    indexed->eventIds = System::Array<uint32_t>::New(5);
    for (uint32_t i = 0; i < 5; ++i)
        (*indexed->eventIds)[i] = 10 + i;
    // Reached as content reaches it: through a wire to its numbered input (the number is not used).
    Ref<InputWire> wire = New<InputWire>();
    wire->wireInputId = 9;
    wire->set_Receiver(indexed);
    for (float value : {2.5f, 3.5f, -0.4f})
        EXPECT_FALSE(wire->Send(Box(value)));
    EXPECT_EQ(Calls(), (Strings{"PostEvent 12 indexed 1", "PostEvent 14 indexed 2", "PostEvent 10 indexed 3"}));

    Ref<ImpactSound> impact = Add<ImpactSound>("impact");
    impact->eventId = 5;
    impact->speedThreshold = 5.0f;
    Ref<RederEngine::Collision2D> hit = New<RederEngine::Collision2D>();
    hit->m_RelativeVelocity = {3.0f, 4.0f};
    impact->OnCollisionEnter2D(hit);
    EXPECT_EQ(Calls(), Strings{}) << "exactly at the threshold";
    hit->m_RelativeVelocity = {3.0f, 4.01f};
    impact->OnCollisionEnter2D(hit);
    EXPECT_EQ(Calls(), (Strings{"PostEvent 5 impact 4"}));
}

TEST_F(SoundTest, TheLevelElementPostsItsInitialInputThenWaitsOutItsFrames)
{
    Ref<GameObject> owner = New<GameObject>(Str("level"));
    Ref<LevelRuntime> runtime = owner->AddComponent<LevelRuntime>();
    Ref<SoundEventElement> element = Add<SoundEventElement>("element");
    element->eventIds = System::Array<uint32_t>::New(2);
    (*element->eventIds)[0] = 70;
    (*element->eventIds)[1] = 71;
    element->initialInput = 1;
    element->postFromFrame = 30.0f;
    element->StartInLevel(runtime);
    ASSERT_TRUE(element->emitter);
    EXPECT_EQ(Calls(), (Strings{"PostEvent 71 sound emitter 1"}));
    EXPECT_FALSE(element->OnInput(SoundEventElement::kStopInput, nullptr));
    EXPECT_EQ(Calls(), (Strings{"StopPlayingID 1"}));
    EXPECT_FALSE(element->OnInput(SoundEventElement::kStopInput, nullptr));
    EXPECT_EQ(Calls(), Strings{}) << "nothing playing";
    int32_t refused = 0;
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        refused += element->OnInput(0, nullptr) ? 0 : 1;
        Frame();
    }
    EXPECT_EQ(refused, 30);
    EXPECT_EQ(Calls(), Strings{});
    Ref<System::Object> reply = element->OnInput(0, nullptr);
    ASSERT_TRUE(reply);
    EXPECT_EQ(Unbox<uint32_t>(reply), 2u);
    element->OnDestroy();
    EXPECT_EQ(Calls(), (Strings{"PostEvent 70 sound emitter 2", "StopAll sound emitter"}));
}

TEST_F(SoundTest, ParametersFollowTheirRangeUnclampedAndVisibilityRunsAfterTheDelay)
{
    Ref<SoundParameterElement> parameter = Add<SoundParameterElement>("parameter");
    parameter->parameterName = Str("Speed");
    parameter->OnInput(1, Box(1.5f));
    parameter->OnInput(0, Box(7.0f));
    parameter->OnInput(2, Box(9.0f));
    EXPECT_EQ(Calls(), (Strings{"SetRTPCValue Speed 150", "SetRTPCValue Speed 7"}));

    Ref<VisibilitySound> instant = Add<VisibilitySound>("instant");
    instant->eventId = 3;
    instant->startDelay = 0.00005f;
    instant->Start();
    EXPECT_TRUE(instant->IsRunning());
    Calls();
    Ref<VisibilitySound> delayed = Add<VisibilitySound>("delayed");
    delayed->eventId = 4;
    delayed->stopMode = VisibilitySound::kStopPlayingId;
    delayed->startDelay = 2.0f;
    Tick(1.0f);
    delayed->Start();
    int32_t frames = 0;
    while (!delayed->IsRunning() && frames < 200)
    {
        Tick(0.25f);
        delayed->Update();
        ++frames;
    }
    EXPECT_EQ(frames, 9) << "the first frame more than 2 s on";
    delayed->Stop();
    EXPECT_EQ(Calls(), (Strings{"PostEvent 4 delayed 2", "StopPlayingID 2"}));
}

TEST_F(SoundTest, TheReloadKeyReloadsOnceOnTheFourthFrameAndTellsTheListeners)
{
    Ref<SoundBankManager> manager = Add<SoundBankManager>("banks");
    manager->packageNames = New<System::Collections::Generic::List<SoundBankName>>();
    manager->bankNames = New<System::Collections::Generic::List<SoundBankName>>();
    Ref<SoundBankName> bank = New<SoundBankName>();
    bank->name = Str("Init");
    manager->bankNames->Add(bank);
    manager->Start();
    EXPECT_FALSE(manager->get_enabled()) << "the configuration's folder copy is off";
    StaticsOf<GameConfig>().instance->folderCopy->enabled = true;
    Ref<SoundBankManager> keyed = Add<SoundBankManager>("keyed");
    keyed->packageNames = New<System::Collections::Generic::List<SoundBankName>>();
    keyed->bankNames = New<System::Collections::Generic::List<SoundBankName>>();
    keyed->Start();
    EXPECT_TRUE(keyed->get_enabled()) << "its folder copy switches the reload key on";
    StaticsOf<GameConfig>().instance->folderCopy->enabled = false;
    Calls();
    int32_t told = 0;
    manager->AddReloadListener(System::Action::FromLambda([&told] { ++told; }));
    Strings when;
    for (int32_t frame = 1; frame <= 8; ++frame)
    {
        manager->Step(frame == 1 || frame == 3);
        for (const std::string& call : Calls())
            when.push_back(std::to_string(frame) + " " + call);
    }
    EXPECT_EQ(when, (Strings{"1 UnloadAllFilePackages", "1 UnloadBank Init", "5 LoadBank Init"}));
    EXPECT_EQ(told, 1);
}

TEST_F(SoundTest, LandingPostsOnceAfterTheSurfaceSwitchAndAStartOnTheGroundPostsNothing)
{
    Walker walker = MakeWalker("walker", 0.0f, 0.5f);
    Ref<BoxCollider2D> plain = MakeGround(0.0f, -1.0f, 10.0f, 1.0f);
    Ref<BoxCollider2D> grass = MakeGround(20.0f, -1.0f, 10.0f, 1.0f);
    grass->get_gameObject()->AddComponent<SurfaceProbe>()->descriptor = New<GameObject>(Str("Grass"));
    Ref<GroundSensorProbe> sensor = walker.character->get_gameObject()->AddComponent<GroundSensorProbe>();
    sensor->body = walker.rigidbody;
    sensor->grounded = true;
    sensor->groundCollider = plain;
    Ref<GroundSound> sound = Add<GroundSound>("feet");
    sound->sensor = sensor;
    sound->switchGroup = Str("Surface");
    sound->postOnLanding = true;
    sound->landingEventId = 9;
    sound->Check();
    EXPECT_EQ(Calls(), (Strings{"SetSwitch Surface Default feet"})) << "no surface: the default; on the ground from the start: no landing";
    sensor->grounded = false;
    sound->Check();
    sensor->grounded = true;
    sound->Check();
    sound->Check();
    EXPECT_EQ(Calls(), (Strings{"PostEvent 9 feet 1"})) << "the same ground sets no switch again";
    sensor->grounded = false;
    sound->Check();
    sensor->grounded = true;
    sensor->groundCollider = grass;
    walker.rigidbody->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
    sound->Check();
    EXPECT_EQ(Calls(), Strings{}) << "a kinematic body is never grounded";
    walker.rigidbody->set_bodyType(RederEngine::RigidbodyType2D::Dynamic);
    sound->Check();
    EXPECT_EQ(Calls(), (Strings{"SetSwitch Surface Grass feet", "PostEvent 9 feet 2"}));
}

TEST_F(SoundTest, AStateSoundTakesOverItsSourcesListener)
{
    Ref<SurfaceState> source = Add<SurfaceState>("walker");
    int32_t earlier = 0;
    source->onSurfaceChanged = SurfaceHandler::FromLambda([&earlier](bool) { ++earlier; });
    Ref<StateSound> sound = Add<StateSound>("relay");
    sound->source = source;
    sound->trueEventId = 1;
    sound->falseEventId = 2;
    sound->Start();
    source->onSurfaceChanged->Invoke(true);
    source->onSurfaceChanged->Invoke(false);
    EXPECT_EQ(earlier, 0);
    EXPECT_EQ(Calls(), (Strings{"PostEvent 2 relay 1"})) << "true posts only with postOnTrue";
    sound->postOnTrue = true;
    source->onSurfaceChanged->Invoke(true);
    EXPECT_EQ(Calls(), (Strings{"PostEvent 1 relay 2"}));
}

TEST_F(SoundTest, TheTrackerSendsOnlyChangedPosesAndUnregistersUnlessKept)
{
    Ref<SoundObjectTracker> tracker = Add<SoundObjectTracker>("bird");
    tracker->get_transform()->set_position({1.0f, 2.0f, 3.0f});
    tracker->Start();
    tracker->Update();
    EXPECT_EQ(Calls(), (Strings{"RegisterGameObj bird bird", "SetObjectPosition bird 1,2,3 0,0,1 0,1,0"}));
    tracker->get_transform()->set_position({1.0f, 2.0f, 3.000001f});
    tracker->Update();
    EXPECT_EQ(Calls(), Strings{}) << "within the engine's tolerance";
    tracker->get_transform()->set_rotation(RederEngine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    tracker->Update();
    const Strings turned = Calls();
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(turned[0].rfind("SetObjectPosition bird 1,2,3 1,", 0), 0u) << turned[0];
    tracker->OnDestroy();
    EXPECT_EQ(Calls(), (Strings{"UnregisterGameObj bird"}));

    AkSoundEngine::SetResult(Str("RegisterGameObj"), 2);
    Ref<SoundObjectTracker> refused = Add<SoundObjectTracker>("fish");
    refused->keepRegistered = true;
    refused->Start();
    refused->OnDestroy();
    EXPECT_EQ(Calls(), (Strings{"RegisterGameObj fish fish"})) << "no first send, and kept registered";
}

TEST_F(SoundTest, RandomSoundsKeepTheirIntervalAndSharedPlayersAreMadeOnce)
{
    Ref<RandomSoundEntry> entry = New<RandomSoundEntry>();
    entry->minInterval = 0.5f;
    Tick(1.0f);
    EXPECT_TRUE(entry->TryBegin());
    Tick(0.25f);
    EXPECT_FALSE(entry->TryBegin()) << "within the interval";
    Tick(0.5f);
    EXPECT_TRUE(entry->TryBegin());

    // Entries that have just played stay silent, so the shared instances can be counted alone.
    Ref<RandomSoundPlayer> prefab = Add<RandomSoundPlayer>("chimes");
    prefab->entries = System::Array<RandomSoundEntry>::New(1);
    (*prefab->entries)[0] = New<RandomSoundEntry>();
    (*prefab->entries)[0]->minInterval = 1000.0f;
    (*prefab->entries)[0]->lastPlay = Now();
    RandomSoundPlayer::PlayShared(prefab, 0);
    RandomSoundPlayer::PlayShared(prefab, 0);
    ASSERT_EQ(StaticsOf<RandomSoundPlayer>().shared->get_Count(), 1);
    Ref<RandomSoundPlayer> instance = StaticsOf<RandomSoundPlayer>().shared->get_Item(prefab);
    EXPECT_NE(instance.Get(), prefab.Get());
    RandomSoundPlayer::ClearShared();
    Frame();
    EXPECT_FALSE(RederEngine::Object::OperatorBool(instance));
    EXPECT_TRUE(RederEngine::Object::OperatorBool(prefab));
    EXPECT_EQ(StaticsOf<RandomSoundPlayer>().shared->get_Count(), 0);
}

TEST_F(SoundTest, CuesStopTheirInstanceOrEverySoundAndTeardownUnregisters)
{
    Ref<CueSoundPlayer> cues = Add<CueSoundPlayer>("cues");
    EXPECT_EQ(cues->pendingId, PoseEventTrack::kNoPending);
    cues->Stop();
    cues->Play({12, 0.0f}, 0.0f);
    cues->Stop();
    cues->Stop();
    cues->OnDestroy();
    EXPECT_EQ(Calls(), (Strings{"StopAll cues", "PostEvent 12 cues 1", "StopPlayingID 1", "StopAll cues", "UnregisterGameObj cues"}));

    // A range that closes with a cue posts it as the track goes.
    Ref<CueSoundPlayer> closing = Add<CueSoundPlayer>("closing");
    Ref<PoseTrackEntry> entry = New<PoseTrackEntry>();
    entry->exitMode = 2;
    entry->closingCue = 7;
    closing->currentEntry = entry;
    closing->OnDestroy();
    EXPECT_EQ(Calls(), (Strings{"PostEvent 7 closing 2", "UnregisterGameObj closing"}));
}

class AmbienceTest : public SoundTest
{
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        SoundRegionElement::Statics& naming = StaticsOf<SoundRegionElement>();
        naming.eventPrefix = Str("");
        naming.deduplicateAmbience = true;
        naming.postStopOnTeardown = true;
        SoundRegionElement::ResetAmbience();
        manager = Add<SoundBankManager>("banks");
        manager->packageNames = New<System::Collections::Generic::List<SoundBankName>>();
        manager->bankNames = New<System::Collections::Generic::List<SoundBankName>>();
        manager->Start();
        regions = New<RegionSet>();
        regions->regions = System::Array<Region>::New(2);
        const float boxes[2][5] = {{2, 8.0f, 2.0f, 4.0f, -2.0f}, {5, 10.0f, 2.0f, 6.0f, -2.0f}};
        for (int32_t i = 0; i < 2; ++i)
        {
            Ref<Region> region = New<Region>();
            region->number = int32_t(boxes[i][0]);
            region->cornerA = {boxes[i][1], boxes[i][2]};
            region->cornerB = {boxes[i][3], boxes[i][4]};
            (*regions->regions)[i] = region;
        }
        Ref<GameObject> owner = New<GameObject>(Str("Level_Forest(Clone)"));
        owner->SetActive(false);
        runtime = owner->AddComponent<LevelRuntime>();
        owner->SetActive(true);
        Look(0.0f);
    }
    Ref<SoundRegionElement> MakeElement(const char* name)
    {
        Ref<SoundRegionElement> element = Add<SoundRegionElement>(name);
        element->regionSet = regions;
        element->regionEntries = System::Array<SoundRegionEntry>::New(6);
        for (int32_t i = 0; i < 6; ++i)
        {
            (*element->regionEntries)[i] = New<SoundRegionEntry>();
            (*element->regionEntries)[i]->name = Str(("r" + std::to_string(i)).c_str());
        }
        element->StartInLevel(runtime);
        return element;
    }
    static void Look(float x) { CameraService::get_Instance()->get_CachedTransform()->set_position({x, 0.0f, -10.0f}); }
    void Follow()
    {
        Ref<CameraDirector> follower = CameraDirector::Create(runtime->get_transform(), 10.0f);
        follower->currentZone = New<CameraZone>();
        runtime->cameraFollower = follower;
    }

    Ref<SoundBankManager> manager;
    Ref<RegionSet> regions;
    Ref<LevelRuntime> runtime;
};

TEST_F(AmbienceTest, StemsDropTheFixedPrefixAndSuffixAndForbiddenCharacters)
{
    struct Case
    {
        const char* name;
        const char* stem;
    };
    for (const Case& c : {Case{"Level_Forest(Clone)", "Forest"}, Case{"level_big cave-2(CLONE)", "big_cave_2"}, Case{"Cave.Level_", "Cave_Level_"},
                          Case{"(Clone)", ""}})
        EXPECT_EQ(SoundRegionElement::MakeStem(Str(c.name))->ToUtf8(), c.stem) << c.name;
    StaticsOf<SoundRegionElement>().eventPrefix = Str("Game_");
    EXPECT_EQ(SoundRegionElement::MakeStem(Str("Level_Forest"))->ToUtf8(), "Game_Forest");
}

TEST_F(AmbienceTest, TheFirstRegionEnteredPostsAndLeavingPromotesTheNextOne)
{
    Ref<SoundRegionElement> element = MakeElement("ambience");
    element->Update();
    EXPECT_FALSE(element->emitter) << "waits for the camera follower";
    Ref<CameraDirector> idle = CameraDirector::Create(runtime->get_transform(), 10.0f);
    runtime->cameraFollower = idle;
    element->Update();
    EXPECT_FALSE(element->emitter) << "and for a camera setting in force";
    Follow();
    element->Update();
    ASSERT_TRUE(element->emitter);
    EXPECT_EQ(Calls(), (Strings{"PostEvent Forest_Ambience ambience emitter 1"}));
    Strings posted;
    for (float x : {5.0f, 7.0f, 9.0f, 20.0f, 9.0f, 30.0f, 5.0f})
    {
        Look(x);
        element->Update();
        for (const std::string& call : Calls())
            posted.push_back(std::to_string(int(x)) + " " + call);
    }
    // The last move jumps across region 5 on its way into region 2: 5 begins first, then ends.
    EXPECT_EQ(posted, (Strings{"5 PostEvent Forest_r2 ambience emitter 2", "9 PostEvent Forest_r5 ambience emitter 3",
                               "9 PostEvent Forest_r5 ambience emitter 4", "5 PostEvent Forest_r5 ambience emitter 5",
                               "5 PostEvent Forest_r2 ambience emitter 6"}));
    EXPECT_EQ(element->emitter->get_localPosition().x, 5.0f);
    element->OnDestroy();
    EXPECT_EQ(Calls(), (Strings{"PostEvent Forest_Stop ambience emitter 7"}));
}

TEST_F(AmbienceTest, RepeatedAmbienceIsSkippedUntilResetMutedPostsRegionsAndReloadsRepost)
{
    Follow();
    Ref<SoundRegionElement> first = MakeElement("first");
    first->Update();
    Ref<SoundRegionElement> second = MakeElement("second");
    second->Update();
    EXPECT_EQ(Calls(), (Strings{"PostEvent Forest_Ambience first emitter 1"})) << "the second repeats the name";
    // A bank reload asks both again: still the same name.
    for (int32_t frame = 0; frame < 5; ++frame)
        manager->Step(frame == 0);
    EXPECT_EQ(Calls(), (Strings{"UnloadAllFilePackages"}));
    SoundRegionElement::ResetAmbience();
    for (int32_t frame = 0; frame < 5; ++frame)
        manager->Step(frame == 0);
    EXPECT_EQ(Calls(), (Strings{"UnloadAllFilePackages", "PostEvent Forest_Ambience first emitter 2"}));

    SoundRegionElement::ResetAmbience();
    Ref<SoundRegionElement> muted = MakeElement("muted");
    muted->muted = true;
    muted->Update();
    Look(5.0f);
    muted->Update();
    EXPECT_EQ(Calls(), (Strings{"PostEvent Forest_r2 muted emitter 3"}));
}
} // namespace CharacterTests
