#include "engine/objects/GameManager.h"
#include "engine/objects/GameManagerLoading.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/tests/FakePersistentManager.h"
#include "engine/objects/tests/ObjectModelFixture.h"

namespace
{
// Stand-ins for the manager classes of other subsystems, under their stored class names.
#define TEST_MANAGER(ClassName, nameText, id)                                       \
    class ClassName : public GlobalGameManager                                      \
    {                                                                               \
        REDER_DECLARE_CLASS(ClassName, GlobalGameManager)                           \
    public:                                                                         \
        explicit ClassName(MemLabelId label) : GlobalGameManager(label) {}          \
    };                                                                              \
    REDER_IMPLEMENT_CLASS(ClassName, nameText, "", id, kTypeConcrete)

TEST_MANAGER(TestPlayerSettings, "PlayerSettings", 900030)
TEST_MANAGER(TestInputManager, "InputManager", 900031)
TEST_MANAGER(TestBuildSettings, "BuildSettings", 900032)
TEST_MANAGER(TestGraphicsSettings, "GraphicsSettings", 900033)
TEST_MANAGER(TestQualitySettings, "QualitySettings", 900034)
TEST_MANAGER(TestRuntimeInitializeOnLoadManager, "RuntimeInitializeOnLoadManager", 900035)
TEST_MANAGER(TestAudioManager, "AudioManager", 900036)

class TestPreloadData : public NamedObject
{
    REDER_DECLARE_CLASS(TestPreloadData, NamedObject)
public:
    explicit TestPreloadData(MemLabelId label) : NamedObject(label) {}
    dynamic_array<InstanceID> assets;
};
REDER_IMPLEMENT_CLASS(TestPreloadData, "PreloadData", "", 900037, kTypeConcrete)

const PreloadDataAccess kPreloadAccess = {&TestPreloadData::s_TypeRecord, [](Object& preloadData, dynamic_array<InstanceID>& assets) {
                                              assets = static_cast<TestPreloadData&>(preloadData).assets;
                                          }};

const char kManagers[] = "globalgamemanagers";
const char kAssets[] = "globalgamemanagers.assets";

class GameManagerLoadingTest : public ObjectModelTest
{
protected:
    void RegisterTestClasses() override
    {
        TestPlayerSettings::RegisterClass("Test");
        TestInputManager::RegisterClass("Test");
        TestBuildSettings::RegisterClass("Test");
        TestGraphicsSettings::RegisterClass("Test");
        TestQualitySettings::RegisterClass("Test");
        TestRuntimeInitializeOnLoadManager::RegisterClass("Test");
        TestAudioManager::RegisterClass("Test");
        TestPreloadData::RegisterClass("Test");
        SetPreloadDataAccess(&kPreloadAccess);
    }
    void TearDown() override
    {
        SetPreloadDataAccess(nullptr);
        ObjectModelTest::TearDown();
    }

    // The manager of slot k is stored as local ID k + 1.
    void StoreManager(int32_t slot, const TypeRecord* type) { files.Store(kManagers, slot + 1, type); }
    void StoreEarlyManagers()
    {
        StoreManager(kManagerPlayerSettings, TypeOf<TestPlayerSettings>());
        StoreManager(kManagerInputManager, TypeOf<TestInputManager>());
        StoreManager(kManagerBuildSettings, TypeOf<TestBuildSettings>());
        StoreManager(kManagerGraphicsSettings, TypeOf<TestGraphicsSettings>());
        StoreManager(kManagerRuntimeInitializeOnLoadManager, TypeOf<TestRuntimeInitializeOnLoadManager>());
    }

    FakePersistentManager files;
};

TEST_F(GameManagerLoadingTest, TheEarlyStageFillsItsSixSlots)
{
    StoreEarlyManagers();
    StoreManager(kManagerQualitySettings, TypeOf<TestQualitySettings>());
    EXPECT_EQ(LoadEarlyGameManagers(kManagers), core::string(""));
    EXPECT_TRUE(GetGameManagerByIndex(kManagerQualitySettings)->Is<TestQualitySettings>());
    EXPECT_TRUE(GetGameManagerByIndex(kManagerRuntimeInitializeOnLoadManager)->Is<TestRuntimeInitializeOnLoadManager>());
    EXPECT_FALSE(HasGameManagerByIndex(kManagerAudioManager));
}

TEST_F(GameManagerLoadingTest, AManagerOfAnotherClassFailsTheEarlyStage)
{
    StoreEarlyManagers();
    StoreManager(kManagerQualitySettings, TypeOf<TestAudioManager>());
    EXPECT_EQ(LoadEarlyGameManagers(kManagers),
              core::string("Failed to load QualitySettings (internal index #11).\r\nMost likely data file is corrupted, or built with "
                           "mismatching\r\neditor and platform support versions."));
    EXPECT_TRUE(HasGameManagerByIndex(kManagerGraphicsSettings));
    EXPECT_FALSE(HasGameManagerByIndex(kManagerQualitySettings)); // never holds a foreign object
}

TEST_F(GameManagerLoadingTest, TheSecondStageSkipsMissingManagersButNotMissingPreloadData)
{
    StoreEarlyManagers();
    InstanceID monoManager = files.Store(kManagers, kManagerMonoManager + 1, TypeOf<TestAudioManager>());
    StoreManager(kManagerAudioManager, TypeOf<TestAudioManager>());
    EXPECT_EQ(LoadRemainingGameManagers(kManagers, kAssets, 0xFFFFFFFFu), core::string("PreloadData is missing. It should always be there."));
    EXPECT_TRUE(HasGameManagerByIndex(kManagerAudioManager));
    EXPECT_FALSE(HasGameManagerByIndex(kManagerQualitySettings));
    // MonoManager is not a class of this program: its slot is not even loaded.
    EXPECT_FALSE(IsRegisteredInstanceID(monoManager));
}

TEST_F(GameManagerLoadingTest, TheSecondStageLoadsThePreloadedAssets)
{
    StoreEarlyManagers();
    InstanceID preloadID = files.Store(kAssets, 1, TypeOf<TestPreloadData>());
    static_cast<TestPreloadData*>(ResolveInstanceID(preloadID))->assets = {40, 42};

    EXPECT_EQ(LoadRemainingGameManagers(kManagers, kAssets, 1u << kManagerInputManager), core::string(""));
    EXPECT_TRUE(HasGameManagerByIndex(kManagerInputManager));
    EXPECT_FALSE(HasGameManagerByIndex(kManagerPlayerSettings)); // its bit is not set
    ASSERT_EQ(files.loadedLists.size(), 1u);
    EXPECT_EQ(files.loadedLists[0], (std::vector<InstanceID>{40, 42}));
    EXPECT_EQ(files.completedFiles, std::vector<std::string>{kAssets});

    files.failFileLoads = true;
    EXPECT_EQ(LoadRemainingGameManagers(kManagers, kAssets, 0), core::string("PlayerInitEngineGraphics: Loading game manager assets failed"));
}
} // namespace
