// Bank sets: buckets by level address, resources requested once, package links in the persistent
// data folder and the base path added once.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "game/world/sound/SoundBankSet.h"
#include "game/services/audio/tests/SoundLog.h"
#include "game/session/levels/LevelAddress.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/world/content/ResourceSelector.h"
#include "game/world/content/ResourceSelectorPlatform.h"

namespace
{
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class BankTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        AkSoundEngine::TakeLog();
        root = fs::temp_directory_path() / ("sound-banks-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "data");
        fs::create_directories(root / "packs");
        GameTests::SetPersistentDataPath((root / "data").string());
        RuntimeAllowFileFolder((root / "data").string());
        selector = ResourceSelector::Create();
        set = New<SoundBankSet>();
        set->resources = Cast<ResourceSelectorPlatform>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<ResourceSelectorPlatform>()));
        Ref<PlatformChoice> choice = New<PlatformChoice>();
        choice->configuration = selector;
        choice->platform = 0; // no selection asset: platform 0
        set->resources->choices->Add(choice);
        set->resources->Select();
        const char* banks[][2] = {{"World1", "pack1"}, {"World1b", "pack1"}, {"World2", ""}};
        for (const auto& bank : banks)
        {
            Ref<SoundBankEntry> entry = New<SoundBankEntry>();
            entry->name = Str(bank[0]);
            entry->resourceName = Str(bank[1]);
            set->entries->Add(entry);
        }
        AddBucket(New<LevelAddress>(1, 0, 0), {0, 1});
        AddBucket(New<LevelAddress>(2, 0, 0), {2});
        set->BuildLookup();
    }
    void AddBucket(Ref<LevelAddress> key, std::vector<int32_t> positions)
    {
        Ref<SoundBankBucket> bucket = New<SoundBankBucket>();
        bucket->positions = System::Array<int32_t>::New(int32_t(positions.size()));
        for (size_t i = 0; i < positions.size(); ++i)
            (*bucket->positions)[int32_t(i)] = positions[i];
        set->keys->Add(key);
        set->buckets->Add(bucket);
    }
    void TearDown() override
    {
        RuntimeClearAllowedFileFolders();
        fs::remove_all(root);
    }
    static Strings Calls() { return SoundTests::TakeCalls(); }

    fs::path root;
    Ref<ResourceSelector> selector;
    Ref<SoundBankSet> set;
};

TEST_F(BankTest, AddressesFindTheirBucketAndEqualAddressesDoNothing)
{
    EXPECT_EQ(set->BucketOf(New<LevelAddress>(2, 0, 0)), 1);
    EXPECT_EQ(set->BucketOf(New<LevelAddress>(1, 5, 0)), 0) << "between keys: the lower";
    EXPECT_EQ(set->BucketOf(New<LevelAddress>(9, 0, 0)), 1);
    EXPECT_EQ(set->BucketOf(New<LevelAddress>(0, 3, 0)), -1);
    set->LoadFor(New<LevelAddress>(2, 1, 0), New<LevelAddress>(2, 1, 0));
    set->UnloadFor(New<LevelAddress>(2, 1, 0), New<LevelAddress>(2, 1, 0));
    set->LoadFor(New<LevelAddress>(0, 1, 0), New<LevelAddress>(2, 1, 0));
    EXPECT_EQ(Calls(), Strings{}) << "equal addresses, and one below the first key";
    set->LoadFor(New<LevelAddress>(2, 1, 0), New<LevelAddress>(1, 0, 0));
    set->UnloadFor(New<LevelAddress>(2, 1, 0), New<LevelAddress>(1, 0, 0));
    EXPECT_EQ(Calls(), (Strings{"LoadBank World2", "UnloadBank World2"}));
    EXPECT_TRUE(set->IsAvailableFor(New<LevelAddress>(2, 0, 0))) << "an entry without a resource asks for the empty name";
}

TEST_F(BankTest, EntriesSharingAResourceRequestItOnceAndPackagesLinkUnderOneBasePath)
{
    EXPECT_FALSE(set->IsAvailableFor(New<LevelAddress>(1, 0, 0)));
    // The landed selector answers at once, with no file for an unavailable resource.
    set->LoadFor(New<LevelAddress>(1, 0, 0), New<LevelAddress>(2, 0, 0));
    EXPECT_EQ(set->requestedResources->get_Count(), 1);
    EXPECT_EQ(Calls(), (Strings{"LoadBank World1", "LoadBank World1b"}));
    selector->entries->items->Add(ResourceEntry::Make("pack1", "", 1));
    selector->OnEnable();
    EXPECT_TRUE(set->IsAvailableFor(New<LevelAddress>(1, 0, 0)));

    // The first package of the run clears the link folder; later ones add links beside it.
    fs::create_directories(root / "data" / "SoundPackages");
    std::ofstream(root / "data" / "SoundPackages" / "stale.pck") << "x";
    for (const char* name : {"one.pck", "two.pck"})
        std::ofstream(root / "packs" / name) << "x";
    set->OnPackageResource(Str((root / "packs" / "one.pck").c_str()));
    EXPECT_FALSE(fs::exists(root / "data" / "SoundPackages" / "stale.pck"));
    set->OnPackageResource(Str((root / "packs" / "two.pck").c_str()));
    set->OnPackageResource(Str(""));
    EXPECT_TRUE(fs::is_symlink(root / "data" / "SoundPackages" / "one.pck")) << "not cleared again";
    EXPECT_TRUE(fs::is_symlink(root / "data" / "SoundPackages" / "two.pck"));
    const std::string links = (root / "data" / "SoundPackages").string();
    EXPECT_EQ(Calls(), (Strings{"AddBasePath " + links, "LoadFilePackage one.pck", "LoadFilePackage two.pck"})) << "one base path";

    AkSoundEngine::SetResult(Str("LoadFilePackage"), 7);
    GameTests::TakeLogEntries();
    set->OnPackageResource(Str((root / "packs" / "..").c_str()));
    set->OnPackageResource(Str((root / "packs" / "one.pck").c_str()));
    const std::vector<std::string> logged = GameTests::TakeLogEntries();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("not a plain file name"), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("one.pck failed to load: 7"), std::string::npos) << logged[1];
}
} // namespace
