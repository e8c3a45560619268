// Opening levels by resource name, worlds' unlocking, and the introduction video's layout and
// input block, with the stand-in database and video binding.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/world/content/ResourceSelector.h"
#include "game/world/content/ResourceSelectorPlatform.h"
#include "game/world/sound/SoundBankSet.h"
#include "game/services/audio/tests/SoundLog.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/stores/OptionStore.h"
#include "game/framework/stores/SharedOptions.h"
#include "game/session/interfaces/GameInput.h"
#include "game/session/levels/MapRecord.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/presentation/menus/ChangeCountedPair.h"
#include "game/world/video/IntroVideo.h"
#include "game/presentation/menus/LevelResourceName.h"
#include "game/world/video/FullScreenVideoBinding.h"
#include "game/framework/timing/FrameTaskQueue.h"
#include "game/tests/SceneDouble.h"

namespace
{
class LevelOpeningTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<GameInput>() = {};
        StaticsOf<IntroVideo>() = {};
        StaticsOf<FullScreenVideoBinding>() = {};
        database = Cast<LevelDatabase>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<LevelDatabase>()));
        StaticsOf<LevelDatabase>().instance = database;
        GameTests::TakeEngineCalls();
    }
    void TearDown() override
    {
        StaticsOf<LevelDatabase>().instance = nullptr;
        StaticsOf<GameDirector>() = {};
        StaticsOf<OptionStore>().current = nullptr;
        AssetRegistry::ClearCache();
    }
    Ref<System::ActionOf<bool>> Answer()
    {
        return System::ActionOf<bool>::FromLambda([this](bool value) { answers.push_back(value); });
    }
    Ref<LevelDatabase> database;
    std::vector<bool> answers;
};

TEST_F(LevelOpeningTest, RecordsCloneInOrderAndIndexLookupsNeverFailOnBadIndexes)
{
    Ref<World> world = New<World>();
    world->levels = New<System::Collections::Generic::List<LevelEntry>>();
    Ref<LevelEntry> level = New<LevelEntry>();
    level->name = Str("first");
    level->maps = New<System::Collections::Generic::List<MapRecord>>();
    for (const char* prefab : {"a", "b"})
    {
        Ref<MapRecord> map = New<MapRecord>();
        map->prefabName = Str(prefab);
        map->bundleName = Str("bundle");
        map->itemCount = 4;
        level->maps->Add(map);
    }
    world->levels->Add(level);

    Ref<World> copy = world->Clone();
    Ref<LevelEntry> level0;
    ASSERT_TRUE(copy->TryGetLevel(0, level0));
    EXPECT_NE(level0.Get(), level.Get());
    EXPECT_EQ(level0->name->ToUtf8(), "first");
    Ref<MapRecord> map1;
    ASSERT_TRUE(level0->TryGetMap(1, map1));
    EXPECT_NE(map1.Get(), level->maps->get_Item(1).Get());
    EXPECT_EQ(map1->prefabName->ToUtf8(), "b");
    EXPECT_FALSE(map1->bundleName) << "a cloned map keeps only its prefab";
    EXPECT_EQ(map1->itemCount, 0);

    Ref<LevelEntry> none = level;
    EXPECT_FALSE(world->TryGetLevel(-1, none));
    EXPECT_FALSE(none);
    EXPECT_FALSE(world->TryGetLevel(1, none));
    Ref<MapRecord> noMap = map1;
    EXPECT_FALSE(level->TryGetMap(2, noMap));
    EXPECT_FALSE(noMap);
    EXPECT_THROW(world->GetLevel(1), ThrownException);
}

TEST_F(LevelOpeningTest, MapFlagsAndTheFollowUpAddress)
{
    Ref<MapRecord> map = New<MapRecord>();
    EXPECT_TRUE(map->IsPlain());
    map->flags = 0xE;
    map->set_FirstFlag(true);
    EXPECT_EQ(map->flags, 0xF) << "bit 0 alone changes";
    EXPECT_FALSE(map->IsPlain());
    map->set_FirstFlag(false);
    EXPECT_EQ(map->flags, 0xE);
    EXPECT_FALSE(map->IsPlain()) << "bit 2 still set";
    map->SetFlags(0x4, false);
    EXPECT_TRUE(map->IsPlain());
    EXPECT_TRUE(map->HasFlags(MapRecord::kLeadsOnBit));
    EXPECT_FALSE(map->HasFlags(0x1));

    EXPECT_FALSE(map->HasAddress());
    map->nextAddress = New<LevelAddress>(-1, 0, 0);
    EXPECT_FALSE(map->HasAddress());
    map->nextAddress->world = 0;
    EXPECT_TRUE(map->HasAddress());
}

TEST_F(LevelOpeningTest, APairCountsEveryChangeAndAHolderKeepsEngineObjectsOnly)
{
    Ref<ChangeCountedPair> pair = New<ChangeCountedPair>();
    int32_t heard = 0;
    pair->changed = System::Action::FromLambda([&heard] { ++heard; });
    Ref<System::Object> value = New<System::Object>();
    pair->set_First(value);
    pair->set_Second(value);
    pair->set_Second(value);
    EXPECT_EQ(pair->get_Changes(), 3) << "every set counts, the same value too";
    EXPECT_EQ(heard, 3);
    EXPECT_EQ(pair->get_First().Get(), value.Get());

    Ref<ObjectReferenceHolder> holder = New<ObjectReferenceHolder>();
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("held"));
    holder->set_Value(object);
    EXPECT_THROW(holder->set_Value(value), ThrownException);
    EXPECT_EQ(holder->get_Value().Get(), object.Get()) << "a refused value leaves the held one";
    holder->set_Value(nullptr);
    EXPECT_FALSE(holder->get_Value());
}

TEST_F(LevelOpeningTest, AnEmptyNameAnswersFalseAndOpensNothing)
{
    Ref<LevelResourceName> resource = New<LevelResourceName>();
    Ref<World> world = New<World>();
    size_t answersWhenLoaded = 0;
    int loads = 0;
    Ref<System::Action> loaded = System::Action::FromLambda([&] { ++loads; answersWhenLoaded = answers.size(); });
    resource->Open(world, Answer(), loaded);
    resource->name = Str("");
    resource->Open(world, Answer(), loaded);
    EXPECT_FALSE(resource->NeedsDownload(world));
    resource->name = Str("lake");
    world->resources = ResourceSelector::Create();
    world->resources->entries->items->Add(ResourceEntry::Make("forest", "", 1));
    world->resources->OnEnable();
    GameTests::TakeLogEntries();
    resource->Open(world, Answer(), loaded);
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(loads, 0) << "nothing opened, nothing loaded";
    resource->name = Str("forest");
    resource->Open(world, Answer(), loaded);
    EXPECT_EQ(answers.back(), true) << "a set name opens from the world's resources";
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(answersWhenLoaded, 3u) << "the loaded callback runs before the completion answers true";
}

TEST_F(LevelOpeningTest, AWorldWithoutListenersIsUnlockedEverywhere)
{
    Ref<World> world = New<World>();
    for (Ref<LevelAddress> address : {New<LevelAddress>(0, 0, 0), New<LevelAddress>(-1, 98, 3), Ref<LevelAddress>()})
        EXPECT_TRUE(world->IsUnlocked(address));
    world->NotifyOpened(nullptr, New<LevelAddress>(0, 1, 0));
    world->listeners = System::Array<IWorldListener>::New(0);
    EXPECT_TRUE(world->IsUnlocked(New<LevelAddress>(1, 2, 3)));
}

TEST_F(LevelOpeningTest, TheLayoutFollowsTheScreensShapeAndTheVideoBlocksInputUntilItEnds)
{
    EXPECT_EQ(IntroVideo::Layout(2436, 1125), 2);
    EXPECT_EQ(IntroVideo::Layout(1334, 750), 1);
    IntroVideo::Play(Str(""), nullptr, nullptr, Answer());
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    IntroVideo::Play(Str("intro"), Str("en"), nullptr, Answer());
    EXPECT_TRUE(IntroVideo::IsPlaying());
    EXPECT_EQ(StaticsOf<GameInput>().ActiveLevel, IntroVideo::kInputLevel);
    GameTests::TakeLogEntries();
    StaticsOf<FullScreenVideoBinding>().lastDone->Invoke();
    EXPECT_FALSE(IntroVideo::IsPlaying());
    EXPECT_EQ(answers.back(), true);
    const std::vector<std::string> logs = GameTests::TakeLogEntries();
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& line) { return line.find(IntroVideo::kPlayedMessage) != std::string::npos; }))
        << "the end shows its message on the camera (here: no camera, so it is logged)";
    EXPECT_EQ(StaticsOf<GameInput>().ActiveLevel, IntroVideo::kInputLevel) << "still blocked right after the end";
    auto pumpAfter = [](float seconds) {
        GameTests::Scene().unscaledTime += seconds;
        FrameTaskQueue::Main()->Pump();
    };
    pumpAfter(0.1f);
    EXPECT_EQ(StaticsOf<GameInput>().ActiveLevel, IntroVideo::kInputLevel);
    pumpAfter(0.1f);
    EXPECT_EQ(StaticsOf<GameInput>().ActiveLevel, 0) << "back 0.15 s after the end";
}
TEST_F(LevelOpeningTest, TheSubtitlesPlayUnlessThePlayersOptionsTurnThemOff)
{
    Ref<System::String> english = Str("en");
    EXPECT_EQ(IntroVideo::SubtitleLanguage(english)->ToUtf8(), "en") << "no director";
    Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str("director"));
    owner->SetActive(false);
    Ref<GameDirector> director = owner->AddComponent<GameDirector>();
    StaticsOf<GameDirector>().Instance = director;
    EXPECT_EQ(IntroVideo::SubtitleLanguage(english)->ToUtf8(), "en") << "no options store";
    director->optionStore = OptionStore::get_Current();
    EXPECT_EQ(IntroVideo::SubtitleLanguage(english)->ToUtf8(), "en") << "a new options record has them on";
    Ref<SharedOptions> options = OptionStore::GetSharedOptions(director->optionStore);
    options->flagA = false;
    OptionStore::SetSharedOptions(director->optionStore, options);
    EXPECT_EQ(IntroVideo::SubtitleLanguage(english)->ToUtf8(), "");
}

TEST_F(LevelOpeningTest, TheVideoHoldsItsBankSetLoadedUntilItEnds)
{
    Ref<SoundBankSet> banks = Cast<SoundBankSet>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<SoundBankSet>()));
    banks->resources = Cast<ResourceSelectorPlatform>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<ResourceSelectorPlatform>()));
    Ref<PlatformChoice> choice = New<PlatformChoice>();
    choice->configuration = ResourceSelector::Create();
    banks->resources->choices->Add(choice);
    banks->resources->Select();
    Ref<SoundBankEntry> entry = New<SoundBankEntry>();
    entry->name = Str("IntroBank");
    entry->resourceName = Str("");
    banks->entries->Add(entry);
    banks->BuildLookup();
    GameTests::SetResource(AssetRegistry::kBankLoaderName, banks);
    SoundTests::TakeCalls();

    IntroVideo::Play(Str("intro"), Str("en"), Str(""), Answer());
    StaticsOf<FullScreenVideoBinding>().lastDone->Invoke();
    EXPECT_TRUE(SoundTests::TakeCalls().empty()) << "no set named: no banks";

    IntroVideo::Play(Str("intro"), Str("en"), Str("IntroBank"), Answer());
    EXPECT_EQ(SoundTests::TakeCalls(), (std::vector<std::string>{"LoadBank IntroBank"}));
    StaticsOf<FullScreenVideoBinding>().lastDone->Invoke();
    EXPECT_EQ(SoundTests::TakeCalls(), (std::vector<std::string>{"UnloadBank IntroBank"}));
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));

    GameTests::SetResource(AssetRegistry::kBankLoaderName, nullptr);
    AssetRegistry::ClearCache();
    IntroVideo::Play(Str("intro"), Str("en"), Str("IntroBank"), Answer());
    EXPECT_TRUE(IntroVideo::IsPlaying()) << "without a bank loader the video still plays";
    StaticsOf<FullScreenVideoBinding>().lastDone->Invoke();
    EXPECT_EQ(answers.back(), true);
}
} // namespace
