#include <gtest/gtest.h>
#include "engine/objects/ComponentRequirements.h"
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/core/time/Clock.h"
#include "engine/files/FileSystem.h"
#include "engine/files/archive/ArchiveStorageWriter.h"
#include "engine/files/archive/Compression.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/scripting/ScriptingStartup.h"
#include "engine/scripting/bindings/NativeClassRegistration.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "engine/serialize/testing/WritingIdentities.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/input/InputManager.h"
#include "engine/player/PlayerClasses.h"
#include "engine/player/PlayerExit.h"
#include "engine/player/PlayerGfxDevice.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/player/PlayerPause.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/PlayerStartup.h"
#include "engine/player/tests/StubPlayerGfxDevice.h"
#include "engine/player/scenes/LoadSceneOperation.h"
#include "engine/player/scenes/PreloadData.h"
#include "engine/player/scenes/PreloadManager.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/player/scenes/RuntimeInitializeOnLoadManager.h"
#include "tests/support/TestRunFolder.h"

namespace
{
// The scene classes that the player program lists.
const NativeClassEntry kProgramClasses[] = {{&PreloadData::RegisterClass, "Core"}, {&RuntimeInitializeOnLoadManager::RegisterClass, "Core"}};

const char* const kLoadFailureTail = ".\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and platform support versions.\n";

int s_EngineStarts = 0;
void CountEngineStart()
{
    ++s_EngineStarts;
}

void ResetObjectModel()
{
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    GetMessageHandler().Reset();
}

// How the fixture's "globalgamemanagers" differs from a sound one.
struct ManagersFile
{
    int32_t missingSlot = -1;
    int32_t wrongClassSlot = -1;   // holds an InputManager instead
    const char* buildVersion = "2018.4.36f1";
};

template<class T>
void AddManager(SerializedFileBuilder& builder, int32_t slot, const ManagersFile& shape, dynamic_array<Object*>& made)
{
    if (slot == shape.missingSlot)
        return;
    Object* manager = slot == shape.wrongClassSlot ? static_cast<Object*>(NewObject<InputManager>()) : NewObject<T>();
    manager->ResetToDefaults();
    if (BuildSettings* build = ObjectCast<BuildSettings>(manager))
    {
        build->version = shape.buildVersion;
        build->scenes.push_back(core::string("Assets/Level.reder"));
        build->scenes.push_back(core::string("Assets/Second.reder"));
    }
    builder.AddObject(*manager, slot + 1);
    made.push_back(manager);
}

void RegisterFixtureClasses()
{
    RegisterCoreModuleClasses();
    RegisterPlayerClasses();
    for (const NativeClassEntry& entry : kProgramClasses)
        entry.registerClass(entry.module);
    InitializeTypeRegistry();
}

// The bytes of "globalgamemanagers", written through the managers' own transfers.
dynamic_array<uint8_t> BuildManagersFile(const ManagersFile& shape)
{
    RegisterFixtureClasses();

    SerializedFileBuilder builder;
    dynamic_array<Object*> made(kMemTempAlloc);
    AddManager<PlayerSettings>(builder, kManagerPlayerSettings, shape, made);
    AddManager<InputManager>(builder, kManagerInputManager, shape, made);
    AddManager<GraphicsSettings>(builder, kManagerGraphicsSettings, shape, made);
    AddManager<BuildSettings>(builder, kManagerBuildSettings, shape, made);
    AddManager<QualitySettings>(builder, kManagerQualitySettings, shape, made);
    AddManager<RuntimeInitializeOnLoadManager>(builder, kManagerRuntimeInitializeOnLoadManager, shape, made);
    dynamic_array<uint8_t> bytes = builder.Build();
    for (Object* object : made)
        DestroyObject(object);
    ResetObjectModel();
    return bytes;
}

// "globalgamemanagers.assets" with its preload data, or a level of named GameObjects.
dynamic_array<uint8_t> BuildObjectsFile(bool preloadData, int gameObjects)
{
    RegisterFixtureClasses();
    SerializedFileBuilder builder;
    dynamic_array<Object*> made(kMemTempAlloc);
    if (preloadData)
        made.push_back(NewObject<PreloadData>());
    for (int i = 0; i < gameObjects; ++i)
    {
        GameObject* gameObject = CreateGameObject(("Object " + std::to_string(i)).c_str(), {"Transform"});
        made.push_back(gameObject);
        made.push_back(gameObject->GetTransform());
    }
    {
        std::map<InstanceID, int64_t> localIDs;
        for (size_t i = 0; i < made.size(); ++i)
            localIDs[made[i]->GetInstanceID()] = int64_t(i + 1);
        WritingIdentities identities(std::move(localIDs));
        for (size_t i = 0; i < made.size(); ++i)
            builder.AddObject(*made[i], int64_t(i + 1));
    }
    dynamic_array<uint8_t> bytes = builder.Build();
    // A GameObject takes its Transform with it: sorted out before anything is destroyed.
    dynamic_array<GameObject*> gameObjectsMade(kMemTempAlloc);
    dynamic_array<Object*> others(kMemTempAlloc);
    for (Object* object : made)
    {
        if (GameObject* gameObject = ObjectCast<GameObject>(object))
            gameObjectsMade.push_back(gameObject);
        else if (ObjectCast<Transform>(object) == nullptr)
            others.push_back(object);
    }
    for (GameObject* gameObject : gameObjectsMade)
        DestroyObjectHighLevel(gameObject);
    for (Object* object : others)
        DestroyObject(object);
    ResetObjectModel();
    return bytes;
}

size_t CountObjects(const TypeRecord* type)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectObjectsOfType(type, objects, false);
    return objects.size();
}

int s_FixedSteps = 0;
size_t s_ObjectsAtMaterialInvalidation = 0;
int s_MaterialInvalidations = 0;
void CountFixedStep()
{
    ++s_FixedSteps;
}

class PlayerStartupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_ProcessFolder, sizeof(m_ProcessFolder)), nullptr);
        std::string folder = TestRunFolder() + "/reder-player-startup-XXXXXX";
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_Bundle = folder;
        m_Data = m_Bundle + "/Data";
        ASSERT_TRUE(CreateDirectory(m_Data.c_str()));
        CreateFileSystem();
        ResetObjectModel();
        SetNativeClassList(kProgramClasses, std::size(kProgramClasses));
        m_Quit = false;
    }

    void TearDown() override
    {
        if (!m_Quit)
        {
            EXPECT_TRUE(PlayerQuit(true));
        }
        SetNativeClassList(nullptr, 0);
        SetPlayerPauseState(kPlayerRunning);
        ClearPlayerExitRequest();
        FileSystem::SetCurrentDirectory("");
        EXPECT_EQ(chdir(m_ProcessFolder), 0);
        DeletePathRecursively(m_Bundle.c_str());
        ResetObjectModel();
    }

    void WriteDataFile(const char* name, const dynamic_array<uint8_t>& bytes)
    {
        ASSERT_TRUE(WriteBufferToFile(bytes.data(), bytes.size(), (m_Data + "/" + name).c_str()));
    }

    // Only the start's console lines; what the loaders log is checked where it matters.
    bool Start(LogCapture& capture)
    {
        bool started = PlayerInitEngineNoGraphics(m_Data.c_str(), m_Bundle.c_str());
        m_Console = capture.ConsoleText();
        return started;
    }

    // "data.reder3d" holding the files, each at its own name.
    void WriteDataArchive(std::initializer_list<std::pair<const char*, const dynamic_array<uint8_t>*>> files)
    {
        ArchiveStorageWriter writer;
        ASSERT_TRUE(writer.Begin((m_Data + "/data.reder3d").c_str(), false, false));
        ASSERT_TRUE(writer.BeginBlock(false, kCompressionLz4, 5, 1 << 17));
        uint64_t offset = 0;
        for (const auto& [name, bytes] : files)
        {
            ASSERT_TRUE(writer.AddData(bytes->data(), bytes->size()));
            ASSERT_TRUE(writer.AddNode(name, 0, offset, bytes->size()));
            offset += bytes->size();
        }
        ASSERT_TRUE(writer.EndBlock(true));
        ASSERT_TRUE(writer.Finish(nullptr));
    }

    bool m_Quit = false;
    char m_ProcessFolder[4096];
    std::string m_Bundle;
    std::string m_Data;
    std::string m_Console;
};

TEST_F(PlayerStartupTest, WithoutGlobalGameManagersTheStartNamesTheDataFolder)
{
    LogCapture capture;
    EXPECT_FALSE(Start(capture));
    EXPECT_NE(m_Console.find("No GlobalGameManagers file was found at " + m_Data + ", quitting player!\n"), std::string::npos) << m_Console;
    EXPECT_EQ(m_Console.find("Loading player data from"), std::string::npos) << "no archive, no archive line";
}

TEST_F(PlayerStartupTest, AMissingOrForeignManagerEndsTheStartWithItsSlot)
{
    struct Case
    {
        ManagersFile shape;
        const char* failure;
    };
    const Case cases[] = {
        {{10, -1}, "PlayerInitEngineNoGraphics settings: Failed to load BuildSettings (internal index #10)"},
        {{-1, 11}, "PlayerInitEngineNoGraphics settings: Failed to load QualitySettings (internal index #11)"},
    };
    for (const Case& c : cases)
    {
        WriteDataFile("globalgamemanagers", BuildManagersFile(c.shape));
        LogCapture capture;
        EXPECT_FALSE(Start(capture));
        EXPECT_NE(m_Console.find(std::string(c.failure) + kLoadFailureTail), std::string::npos) << m_Console;
        EXPECT_TRUE(PlayerQuit(true));
        ResetObjectModel();
    }
}

TEST_F(PlayerStartupTest, BuildSettingsOfAnIncompatibleBuildAskTheHostToExit)
{
    ManagersFile shape;
    shape.buildVersion = "4.6.0f1";
    WriteDataFile("globalgamemanagers", BuildManagersFile(shape));
    LogCapture capture;
    Start(capture);
    EXPECT_TRUE(capture.HasMessage("Incompatible build settings."));
    EXPECT_EQ(capture.ConsoleText().find("Mismatched serialization"), std::string::npos)
        << "the read stops on purpose; where it stopped is no layout mismatch\n" << capture.ConsoleText();
    EXPECT_EQ(GetRequestedPlayerExitStatus(), 1) << "the host stops in order and exits with status 1";
}

TEST_F(PlayerStartupTest, TheEarlyManagersFillTheirSlotsAndTheStepsAreInstalled)
{
    WriteDataFile("globalgamemanagers", BuildManagersFile(ManagersFile()));
    s_EngineStarts = 0;
    GetGlobalCallbacks().engineStartedNoGraphics.RegisterCallback(CountEngineStart);
    GetPlayerLoopStepTable().nativeSteps[0] = nullptr;

    LogCapture capture;
    ASSERT_TRUE(Start(capture)) << m_Console;
    EXPECT_EQ(s_EngineStarts, 1);
    for (int32_t slot : {0, 1, 6, 10, 11, 16})
        EXPECT_TRUE(HasGameManagerByIndex(slot)) << slot;
    EXPECT_EQ(GetBuildSettings()->scenes.size(), 2u);
    EXPECT_EQ(FileSystem::GetCurrentDirectory(), core::string(m_Data.c_str()));
    EXPECT_NE(GetPlayerLoopStepTable().nativeSteps[0], nullptr) << "PlayerUpdateTime is installed at the end of the start";
    GetGlobalCallbacks().engineStartedNoGraphics.UnregisterCallback(CountEngineStart);
}

TEST_F(PlayerStartupTest, TheManagersMayComeFromThePlayerDataArchive)
{
    dynamic_array<uint8_t> managers = BuildManagersFile(ManagersFile());
    const std::string archivePath = m_Data + "/data.reder3d";
    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Begin(archivePath.c_str(), false, false));
    ASSERT_TRUE(writer.BeginBlock(false, kCompressionLz4, 5, 1 << 17));
    ASSERT_TRUE(writer.AddData(managers.data(), managers.size()));
    ASSERT_TRUE(writer.AddNode("globalgamemanagers", 0, 0, managers.size()));
    ASSERT_TRUE(writer.EndBlock(true));
    ASSERT_TRUE(writer.Finish(nullptr));

    LogCapture capture;
    ASSERT_TRUE(Start(capture)) << m_Console;
    EXPECT_NE(m_Console.find("Loading player data from " + archivePath + "\n"), std::string::npos) << m_Console;
    EXPECT_TRUE(HasGameManagerByIndex(kManagerBuildSettings));
}

// The host may name both folders relative to the process's folder; the start enters the data
// folder only after it made them absolute.
TEST_F(PlayerStartupTest, RelativeFoldersAreTakenFromTheProcessFolder)
{
    WriteDataFile("globalgamemanagers", BuildManagersFile(ManagersFile()));
    ASSERT_EQ(chdir(m_Bundle.c_str()), 0);
    LogCapture capture;
    ASSERT_TRUE(PlayerInitEngineNoGraphics("Data", ".")) << capture.ConsoleText();
    EXPECT_EQ(FileSystem::GetCurrentDirectory(), core::string(m_Data.c_str()));
    EXPECT_TRUE(HasGameManagerByIndex(kManagerBuildSettings));
}

// Every level and the managers' assets are found inside the archive by their plain names, not
// only level0: a second level loads by its build index.
TEST_F(PlayerStartupTest, EveryLevelIsFoundInsideTheArchive)
{
    const dynamic_array<uint8_t> managers = BuildManagersFile(ManagersFile());
    const dynamic_array<uint8_t> assets = BuildObjectsFile(true, 0);
    const dynamic_array<uint8_t> first = BuildObjectsFile(false, 3);
    const dynamic_array<uint8_t> second = BuildObjectsFile(false, 2);
    WriteDataArchive({{"globalgamemanagers", &managers}, {"globalgamemanagers.assets", &assets}, {"level0", &first}, {"level1", &second}});

    LogCapture capture;
    ASSERT_TRUE(Start(capture)) << m_Console;
    EXPECT_TRUE(IsCoreModuleInitialized());
    StubPlayerGfxDevice device;
    SetPlayerGfxDevice(&device);
    ASSERT_TRUE(PlayerInitEngineGraphics()) << capture.ConsoleText();
    EXPECT_EQ(LoadFirstScene(false), nullptr);
    EXPECT_EQ(CountObjects(TypeOf<GameObject>()), 3u) << capture.ConsoleText();
    LoadSceneParameters additive;
    additive.loadSceneMode = kLoadSceneAdditive;
    LoadSceneOperation* operation = GetSceneManager().LoadSceneByNameOrIndex(nullptr, 1, additive, true);
    ASSERT_NE(operation, nullptr);
    GetPreloadManager().FinishAllOperations();
    operation->Release();
    EXPECT_EQ(CountObjects(TypeOf<GameObject>()), 5u) << capture.ConsoleText();
    EXPECT_EQ(capture.Count(), 0u) << capture.ConsoleText();
    EXPECT_TRUE(PlayerQuit(true));
    m_Quit = true;
    SetPlayerGfxDevice(nullptr);
}

TEST_F(PlayerStartupTest, AnUnmountableArchiveIsReportedAndTheLooseFilesServe)
{
    WriteDataFile("globalgamemanagers", BuildManagersFile(ManagersFile()));
    const uint8_t garbage[] = "RederFS\0not an archive";
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(garbage, garbage + sizeof(garbage));
    WriteDataFile("data.reder3d", bytes);

    LogCapture capture;
    EXPECT_TRUE(Start(capture)) << m_Console;
    EXPECT_NE(m_Console.find("Failed to install Player data archive: " + m_Data + "/data.reder3d!\n"), std::string::npos) << m_Console;
}

TEST_F(PlayerStartupTest, TheGraphicsStartNeedsThePreloadData)
{
    WriteDataFile("globalgamemanagers", BuildManagersFile(ManagersFile()));
    LogCapture capture;
    ASSERT_TRUE(Start(capture)) << m_Console;
    StubPlayerGfxDevice device;
    SetPlayerGfxDevice(&device);
    EXPECT_FALSE(PlayerInitEngineGraphics());
    EXPECT_NE(capture.ConsoleText().find("Initialize engine version: 2018.4.36f1 (6cd387d23174)\n"), std::string::npos);
    EXPECT_NE(capture.ConsoleText().find("PlayerInitEngineGraphics: PreloadData is missing. It should always be there.\n"), std::string::npos);
    SetPlayerGfxDevice(nullptr);
}
} // namespace

namespace
{
TEST_F(PlayerStartupTest, AHeadlessLifeFromTheStartToTheQuit)
{
    WriteDataFile("globalgamemanagers", BuildManagersFile(ManagersFile()));
    WriteDataFile("globalgamemanagers.assets", BuildObjectsFile(true, 0));
    WriteDataFile("level0", BuildObjectsFile(false, 3));
    ManualClock clock(1000000000);
    SetClock(&clock);
    PlayerLoopStepTable& table = GetPlayerLoopStepTable();
    PlayerLoopStepTable::NativeStepFunction savedFixedStep = table.nativeSteps[44];
    table.nativeSteps[44] = CountFixedStep; // a FixedUpdate slot no player step uses
    s_FixedSteps = 0;

    LogCapture capture;
    ASSERT_TRUE(Start(capture)) << m_Console;
    StubPlayerGfxDevice device;
    SetPlayerGfxDevice(&device);
    ASSERT_TRUE(PlayerInitEngineGraphics()) << capture.ConsoleText();
    EXPECT_TRUE(HasGameManagerByIndex(kManagerTimeManager)) << "made with its defaults when the data has none";
    EXPECT_TRUE(HasGameManagerByIndex(kManagerDelayedCallManager));
    EXPECT_EQ(LoadFirstScene(false), nullptr);
    EXPECT_EQ(CountObjects(TypeOf<GameObject>()), 3u);

    for (int frame = 0; frame < 10; ++frame)
    {
        clock.AdvanceSeconds(0.1);
        SetIsNormalFrameUpdate(true);
        PlayerLoop();
    }
    EXPECT_EQ(device.GetPresentedFrameCount(), 10u);
    EXPECT_EQ(GetTimeManager().GetFrameCount(), 10);
    // The first frame starts the clocks, the second advances one fixed step; then 0.1 s a frame
    // is five 0.02 s steps.
    EXPECT_EQ(s_FixedSteps, 1 + 1 + 8 * 5);

    // The remaining materials are asked to drop their built data once every object is destroyed.
    GetPlayerModuleHooks().invalidateRemainingMaterials = [] {
        ++s_MaterialInvalidations;
        s_ObjectsAtMaterialInvalidation = CountObjects(TypeOf<Object>());
    };
    EXPECT_TRUE(PlayerQuit(true));
    m_Quit = true;
    GetPlayerModuleHooks().invalidateRemainingMaterials = nullptr;
    EXPECT_EQ(s_MaterialInvalidations, 1);
    EXPECT_EQ(s_ObjectsAtMaterialInvalidation, 0u);
    EXPECT_FALSE(IsCoreModuleInitialized());
    EXPECT_EQ(CountObjects(TypeOf<Object>()), 0u);
    EXPECT_FALSE(HasGameManagerByIndex(kManagerPlayerSettings));
    SetPlayerGfxDevice(nullptr);
    table.nativeSteps[44] = savedFixedStep;
    SetClock(nullptr);
}
} // namespace

namespace
{
// The process's first and last engine calls, each made twice: the second does nothing, and the
// process still ends cleanly after the runtime and its memory are gone. The log system lets go of
// the managed runtime's stack-trace extractor then: errors logged later do not call into it.
TEST(PlayerRuntimeDeathTest, TheRuntimeStartsAndEndsOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static int extractions = 0;
            InitializeEngineRuntime();
            InitializeEngineRuntime();
            SetStackTraceExtractor([](const core::string&, core::string&, core::string&, int32_t, core::string&, int32_t*, int32_t, int32_t) { ++extractions; });
            const bool started = IsEngineRuntimeInitialized() && GetFileSystem() != nullptr;
            CleanupEngineRuntime();
            CleanupEngineRuntime();
            const bool ended = !IsEngineRuntimeInitialized() && GetFileSystem() == nullptr;
            ErrorString("logged after shut-down");
            std::fprintf(stderr, "started %d, ended %d, extractions %d", int(started), int(ended), extractions);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "started 1, ended 1, extractions 0");
}

// The scripting runtime is started on the assemblies' folder for both its data and its
// configuration, with one empty argument in place of the process's, and with its profiler state.
TEST(PlayerRuntimeDeathTest, ScriptingStartsOnTheManagedFolderWithOneEmptyArgument)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto startAndStop = [] {
        static char program[] = "reder-player";
        static char deep[] = "-deepprofiling";
        static char* arguments[] = {program, deep};
        StoreCommandLine(2, arguments);
        InitializeEngineRuntime();
        const PlayerProgramLists lists{};
        PlayerStartScripting(lists, "/bundle/Data");
        const ScriptingProfilerState* profiler = GetScriptingProfilerState();
        const std::vector<std::string>& given = RuntimeGetCommandLine();
        std::fprintf(stderr, "data %s, config %s, arguments %zu '%s', deep %d", RuntimeGetDataDirectory().c_str(), RuntimeGetConfigDirectory().c_str(),
                     given.size(), given.empty() ? "" : given[0].c_str(), int(profiler != nullptr && profiler->deepProfiling));
        ShutdownScriptingRuntime();
        std::fprintf(stderr, ", after stop %d", int(GetScriptingProfilerState() != nullptr));
        std::exit(0);
    };
    EXPECT_EXIT(startAndStop(), testing::ExitedWithCode(0), "data /bundle/Data/Managed, config /bundle/Data/Managed, arguments 1 '', deep 1, after stop 0");
}

// An engine clean-up after a start that never initialised: the registration's run-once step still
// runs, once, before the clean-up callbacks.
TEST(PlayerRuntimeDeathTest, TheCleanUpRunsTheRegistrationFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::string order;
            InitializeEngineRuntime();
            ModuleRegistrationCallbacks& modules = GetModuleRegistrationCallbacks();
            modules.runOnce.RegisterCallback([](void*) { order += "once "; });
            modules.cleanup.RegisterCallback([](void*) { order += "cleanup "; });
            CleanupEngine();
            CleanupEngine();
            std::fprintf(stderr, "%s", order.c_str());
            std::exit(0);
        },
        testing::ExitedWithCode(0), "once cleanup cleanup ");
}
} // namespace

namespace
{
// Presenting a frame draws the splash over each active display first, then presents once; without
// a splash module only the present happens.
TEST(PlayerPresentTest, TheSplashIsDrawnOverEveryActiveDisplayBeforeThePresent)
{
    static std::vector<int32_t> drawn;
    static StubPlayerGfxDevice* stub = nullptr;
    drawn.clear();
    StubPlayerGfxDevice device;
    stub = &device;
    SetPlayerGfxDevice(&device);
    PlayerHostHooks hooks{};
    hooks.displayCount = [] { return int32_t(3); };
    hooks.isDisplayActive = [](int32_t display) { return display != 1; };
    SetPlayerHostHooks(hooks);
    PlayerModuleHooks& modules = GetPlayerModuleHooks();
    modules.drawDisplaySplash = [](int32_t display) {
        EXPECT_EQ(stub->GetPresentedFrameCount(), 0u);
        drawn.push_back(display);
    };
    PresentFrame();
    EXPECT_EQ(drawn, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(device.GetPresentedFrameCount(), 1u);

    modules.drawDisplaySplash = nullptr;
    PresentFrame();
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_EQ(device.GetPresentedFrameCount(), 2u);
    SetPlayerHostHooks(PlayerHostHooks{});
    SetPlayerGfxDevice(nullptr);
}

// The player defines the application messages that reach scripts, so a script's
// OnApplicationPause(bool) gets its place in the message cache like the other two.
TEST(PlayerMessagesTest, TheApplicationMessagesAreDefinedForScripts)
{
    const struct
    {
        const char* name;
        const TypeRecord* parameter;
    } expected[] = {{"OnApplicationPause", &MessageParameterType::Bool},
                    {"OnApplicationFocus", &MessageParameterType::Bool},
                    {"OnApplicationQuit", nullptr}};
    for (const auto& message : expected)
    {
        const MessageId* found = nullptr;
        for (const MessageId* defined : GetMessageList())
            if (std::string(defined->GetName()) == message.name)
                found = defined;
        ASSERT_NE(found, nullptr) << message.name;
        EXPECT_EQ(found->GetOptions(), uint32_t(kMessageSendToScripts)) << message.name;
        EXPECT_EQ(found->GetParameterType(), message.parameter) << message.name;
    }
}
} // namespace
