// The clip loader over downloads the test finishes: which files its slots ask for and the report
// it logs, unsafe names, finished downloads in any order, empty and failed clips, and the end
// (published tables, the next scene, switched off).
#include <gtest/gtest.h>
#include <algorithm>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "game/services/assets/tests/ContentDoubles.h"
#include "game/world/sound/ClipLoader.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
using GameTests::ContentDouble;

int CountContaining(const std::vector<std::string>& lines, const std::string& text)
{
    return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

class ClipLoaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        ContentDouble::Install();
        GameTests::SetPlatform(8);
        GameTests::Scene().dataPath = "/game/Data";
        StaticsOf<ClipLoader>().published = nullptr;
        set = RederEngine::ScriptableObject::CreateInstanceGeneric<AudioClipTable>();
        set->set_name(Str("level1"));
        set->clips = New<AudioClipTable::ClipSlotList>();
        set->folders = New<AudioClipTable::ClipFolderList>();
        Ref<ClipFolder> sounds = New<ClipFolder>();
        sounds->name = Str("Sounds");
        set->folders->Add(sounds);
        set->folders->Add(New<ClipFolder>());
        set->folders->RemoveAt(1); // a free folder slot
        loader = New<RederEngine::GameObject>(Str("clips"))->AddComponent<ClipLoader>();
        loader->clipSets = System::Array<AudioClipTable>::New(1);
        (*loader->clipSets)[0] = set;
        loader->downloadMaker = ContentDouble::DownloadMaker();
        GameTests::TakeLogEntries();
        GameTests::TakeEngineCalls();
    }
    Ref<ClipSlot> AddSlot(const char* name, int32_t folder)
    {
        Ref<ClipSlot> slot = New<ClipSlot>();
        slot->name = Str(name);
        slot->folder = folder;
        set->clips->Add(slot);
        return slot;
    }
    std::string Url(int32_t download) { return ContentDouble::Download(download)->url->ToUtf8(); }

    Ref<AudioClipTable> set;
    Ref<ClipLoader> loader;
};

TEST_F(ClipLoaderTest, SlotsAskForTheirFilesInOrderAndTheReportIsLoggedOnce)
{
    AddSlot("jump", 0);
    AddSlot("big wind", 1); // the free folder slot: the top level
    AddSlot("rain", 7);     // no folder slot at all: the top level too
    AddSlot("../../escape", 0);
    AddSlot(".", 1);
    set->clips->Add(nullptr);
    loader->Start();
    ASSERT_EQ(ContentDouble::DownloadCount(), 3);
    EXPECT_EQ(Url(0), "file:///game/Data/Raw/level1/Sounds/jump.wav");
    EXPECT_EQ(Url(1), "file:///game/Data/Raw/big wind.wav");
    EXPECT_EQ(Url(2), "file:///game/Data/Raw/rain.wav");
    const std::vector<std::string> logged = GameTests::TakeLogEntries();
    EXPECT_EQ(CountContaining(logged, "not a plain file name"), 2);
    ASSERT_EQ(CountContaining(logged, "level1/Sounds/jump.wav"), 1) << "one report";
    const std::string dashes(28, '-');
    EXPECT_EQ(CountContaining(logged, "  " + dashes + "level1/Sounds/jump.wav\n\n  " + dashes + "big wind.wav\n\n"), 1);

    GameTests::SetPlatform(ClipLoader::kMacPlayer);
    loader->Start();
    EXPECT_EQ(Url(3), "file:///game/Data/Resources/Data/Raw/level1/Sounds/jump.wav");
}

TEST_F(ClipLoaderTest, UnsafeTableAndFolderNamesSkipOnlyTheSlotsInThatFolder)
{
    AddSlot("jump", 0);
    AddSlot("wind", 1);
    set->folders->get_Item(0)->name = Str("a/b");
    loader->Start();
    ASSERT_EQ(ContentDouble::DownloadCount(), 1);
    EXPECT_EQ(Url(0), "file:///game/Data/Raw/wind.wav") << "a top-level file does not use the folder or table name";
    EXPECT_EQ(CountContaining(GameTests::TakeLogEntries(), "level1/a/b/jump"), 1);
    set->set_name(Str(".."));
    set->folders->get_Item(0)->name = Str("Sounds");
    loader->Start();
    EXPECT_EQ(ContentDouble::DownloadCount(), 2);
}

TEST_F(ClipLoaderTest, FinishedDownloadsAreAllHandledInOneFrameWhateverTheirPlace)
{
    Ref<ClipSlot> first = AddSlot("a", 0);
    Ref<ClipSlot> second = AddSlot("b", 0);
    Ref<ClipSlot> third = AddSlot("c", 0);
    Ref<ClipSlot> fourth = AddSlot("d", 0);
    loader->Start();
    Ref<RederEngine::AudioClip> clips[4] = {ContentDouble::MakeClip(1.0f), ContentDouble::MakeClip(2.0f), ContentDouble::MakeClip(3.0f),
                                            ContentDouble::MakeClip(4.0f)};
    for (int32_t i = 0; i < 4; ++i)
        ContentDouble::Download(i)->clip = clips[i];
    // The first and the last finish together: the last one moves into the first one's place.
    ContentDouble::Download(0)->Succeed("x");
    ContentDouble::Download(3)->Succeed("x");
    EXPECT_FALSE(loader->Poll());
    EXPECT_EQ(first->loadedClip.Get(), clips[0].Get());
    EXPECT_EQ(fourth->loadedClip.Get(), clips[3].Get());
    EXPECT_EQ(second->loadedClip.Get(), nullptr);
    EXPECT_EQ(loader->pending->get_Count(), 2);
    ContentDouble::Download(1)->Succeed("x");
    ContentDouble::Download(2)->Succeed("x");
    EXPECT_TRUE(loader->Poll());
    EXPECT_EQ(second->loadedClip.Get(), clips[1].Get());
    EXPECT_EQ(third->loadedClip.Get(), clips[2].Get());
}

TEST_F(ClipLoaderTest, EmptyAndFailedClipsStayUnloadedAndTheLoaderStillFinishes)
{
    Ref<ClipSlot> empty = AddSlot("empty", 0);
    Ref<ClipSlot> missing = AddSlot("missing", 0);
    Ref<ClipSlot> dead = AddSlot("dead", 0);
    Ref<ClipSlot> good = AddSlot("good", 0);
    loader->sceneName = Str("Menu");
    loader->loadSceneWhenDone = true;
    loader->Start();
    ContentDouble::Download(0)->clip = ContentDouble::MakeClip(0.0f);
    ContentDouble::Download(0)->Succeed("");
    ContentDouble::Download(1)->Fail("404 Not Found");
    ContentDouble::Download(2)->Succeed("x"); // no clip made of it
    ContentDouble::Download(3)->clip = ContentDouble::MakeClip(0.5f);
    loader->Update();
    EXPECT_EQ(empty->loadedClip.Get(), nullptr);
    EXPECT_EQ(missing->loadedClip.Get(), nullptr);
    EXPECT_EQ(dead->loadedClip.Get(), nullptr);
    EXPECT_TRUE(loader->get_enabled()) << "one download still runs";
    EXPECT_TRUE(GameTests::TakeEngineCalls().empty());
    EXPECT_EQ(CountContaining(GameTests::TakeLogEntries(), "no clip for missing: 404 Not Found"), 1);

    ContentDouble::Download(3)->Succeed("x");
    loader->Update();
    EXPECT_EQ(good->loadedClip->get_length(), 0.5f);
    EXPECT_FALSE(loader->get_enabled());
    EXPECT_EQ(GameTests::TakeEngineCalls(), std::vector<std::string>{"SceneManager.LoadScene Menu"});
    EXPECT_EQ(StaticsOf<ClipLoader>().published.Get(), loader->clipSets.Get());
}

TEST_F(ClipLoaderTest, WithoutTheLoadFlagTheLoaderOnlySwitchesOff)
{
    loader->sceneName = Str("Menu");
    loader->Start();
    loader->Update();
    EXPECT_FALSE(loader->get_enabled()) << "nothing to fetch";
    EXPECT_TRUE(GameTests::TakeEngineCalls().empty());
    EXPECT_EQ(StaticsOf<ClipLoader>().published.Get(), nullptr);
}

TEST_F(ClipLoaderTest, ReportLinesAndEscapes)
{
    loader->report = New<System::Text::StringBuilder>();
    loader->ReportLine(Str("a.wav"), Str(std::string(30, ' ').c_str()));
    EXPECT_EQ(loader->report->ToString()->ToUtf8(), std::string(30, ' ') + "a.wav\n");
    EXPECT_THROW(loader->ReportLine(Str("a.wav"), Str(std::string(31, ' ').c_str())), ThrownException) << "an indent wider than the report";
    EXPECT_EQ(ClipLoader::EscapeUrl(Str("file://C:\\My Game\\Data/Raw/a b.wav"))->ToUtf8(), "file://C:/My Game/Data/Raw/a b.wav");
}
} // namespace
