// The managed AssetBundle API over the engine's internal calls.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/MonoBehaviour.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleBindings.h"
#include "engine/bundles/AssetBundleLoadOperation.h"
#include "engine/bundles/AssetBundleManifest.h"
#include "engine/bundles/AssetBundleManager.h"
#include "engine/bundles/tests/BundleArchiveSupport.h"
#include "engine/player/scenes/AsyncOperation.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStreams.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/objects/ObjectRegistry.h"

// Game classes that script-hosting assets of the bundles bind.
namespace BundleScripts
{
class Settings : public RederEngine::ScriptableObject
{
    REDER_CLASS(Settings, RederEngine::ScriptableObject);
};

class Other : public RederEngine::ScriptableObject
{
    REDER_CLASS(Other, RederEngine::ScriptableObject);
};

REDER_CLASS_BEGIN(Settings, "Game", "Settings")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Other, "Game", "Other")
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterBundleScripts)
    REDER_ASSEMBLY_CLASS(Settings);
    REDER_ASSEMBLY_CLASS(Other);
REDER_ASSEMBLY_END()
} // namespace BundleScripts

namespace
{
class AssetBundleScriptTest : public BundleLoadTest
{
protected:
    void SetUp() override
    {
        BundleLoadTest::SetUp();
        static std::once_flag once;
        std::call_once(once, [] { LoadManagedAssembly({"Assembly-CSharp.dll", BundleScripts::RegisterBundleScripts}); });
        RegisterAssetBundleInternalCalls();
        // As the scripting manager does once it has loaded the assemblies.
        m_Assemblies.Open({"RederEngine.CoreModule.dll", "RederEngine.AssetBundleModule.dll", "Assembly-CSharp.dll"}, {0, 0, 0});
        SetManagedAssemblyTable(&m_Assemblies);
    }

    void TearDown() override
    {
        SetManagedAssemblyTable(nullptr);
        BundleLoadTest::TearDown();
    }

    static ManagedClass* ModuleClass(const char* name) { return FindManagedClass("RederEngine.AssetBundleModule.dll", "RederEngine", name); }

    // A managed AssetBundle over the native bundle (null: one without native object).
    Ref<RederEngine::AssetBundle> ManagedBundle(AssetBundle* native)
    {
        auto* managed = static_cast<RederEngine::AssetBundle*>(NewManagedObject(ModuleClass("AssetBundle")));
        if (native != nullptr)
            SetCachedPtr(managed, native);
        return managed;
    }

    Ref<System::Type> ObjectType()
    {
        return static_cast<System::Type*>(ManagedClassTypeObject(FindManagedClass("RederEngine.CoreModule.dll", "RederEngine", "Object")));
    }

    ManagedAssemblyTable m_Assemblies;

    // The managed exception the call throws: "Class: message", or "" when it throws none.
    static std::string Thrown(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const ThrownException& thrown)
        {
            Ref<System::Exception> exception = thrown.GetException();
            return ManagedObjectClass(exception.Get())->name + ": " + exception->get_Message()->ToUtf8();
        }
        return std::string();
    }
};

// The name is checked first, then the type; nothing reaches the engine.
TEST_F(AssetBundleScriptTest, AssetArgumentsAreCheckedBeforeAnyInternalCall)
{
    Ref<RederEngine::AssetBundle> bundle = ManagedBundle(nullptr);
    struct Case
    {
        const char* name;
        bool withType;
        const char* exceptionClass;
    };
    for (const Case& item : {Case{nullptr, true, "ArgumentNullException"}, Case{"", false, "ArgumentException"}, Case{"stone", false, "ArgumentNullException"}})
    {
        Ref<System::String> name = item.name != nullptr ? Str(item.name) : Ref<System::String>();
        Ref<System::Type> type = item.withType ? ObjectType() : Ref<System::Type>();
        for (bool async : {false, true})
        {
            std::string text = Thrown([&] {
                if (async)
                    bundle->LoadAssetAsync(name, type);
                else
                    bundle->LoadAsset(name, type);
            });
            EXPECT_EQ(text.rfind(std::string(item.exceptionClass) + ":", 0), 0u) << (item.name ? item.name : "null") << " -> " << text;
        }
    }
    // Valid arguments on a bundle without native object: the engine's null-reference exception.
    EXPECT_EQ(Thrown([&] { bundle->LoadAsset(Str("stone"), ObjectType()); }).rfind("NullReferenceException:", 0), 0u);
}

// Assets sharing a name: a script's request passes those whose engine class does not bind its
// class and the script-hosting ones of other classes, synchronously and asynchronously.
TEST_F(AssetBundleScriptTest, AScriptClassRequestFindsItsAssetAfterOthersOfTheSameName)
{
    InstallManagedObjectBinding();
    StoredBundle stored;
    stored.container = {{"assets/a/cfg.mat", {0, 0, {0, 2}}}, {"assets/b/cfg.asset", {0, 0, {0, 3}}}, {"assets/c/cfg.asset", {0, 0, {0, 4}}}};
    const std::string path = WriteBundleFile("scripts.bundle", stored, {}, {2}, {{3, "Other"}, {4, "Settings"}});
    AssetBundle* native = LoadBundle(path);
    ASSERT_NE(native, nullptr);
    Ref<RederEngine::AssetBundle> bundle = ManagedBundle(native);
    Ref<System::Type> settings = static_cast<System::Type*>(ManagedClassTypeObject(BundleScripts::Settings::ClassOf()));

    Ref<RederEngine::Object> loaded = bundle->LoadAsset(Str("cfg"), settings);
    ASSERT_NE(loaded.Get(), nullptr);
    EXPECT_EQ(ManagedObjectClass(loaded.Get()), BundleScripts::Settings::ClassOf());
    EXPECT_EQ(GetCachedPtr(loaded.Get()), ResolveInstanceID(IDOf(path, 4)));

    Ref<RederEngine::AssetBundleRequest> request = bundle->LoadAssetAsync(Str("cfg"), settings);
    ASSERT_NE(request.Get(), nullptr);
    Ref<RederEngine::Object> requested = request->get_asset();
    ASSERT_NE(requested.Get(), nullptr);
    EXPECT_EQ(ManagedObjectClass(requested.Get()), BundleScripts::Settings::ClassOf());
    UninstallManagedObjectBinding();
}

TEST_F(AssetBundleScriptTest, SceneBundleThrowsOnAssetLoads)
{
    std::string path = WriteArchive("scenes.bundle", BundleArchive(SimpleBundleFile(1, true)));
    AssetBundle* native = AssetBundle::LoadFromFile(path.c_str(), 0, 0);
    ASSERT_NE(native, nullptr);
    Ref<RederEngine::AssetBundle> bundle = ManagedBundle(native);
    EXPECT_EQ(Thrown([&] { bundle->LoadAsset(Str("stone"), ObjectType()); }),
              "InvalidOperationException: This method cannot be used on a streamed scene AssetBundle.");
    EXPECT_EQ(Thrown([&] { bundle->LoadAssetAsync(Str("stone"), ObjectType()); }),
              "InvalidOperationException: This method cannot be used on a streamed scene AssetBundle.");
}

TEST_F(AssetBundleScriptTest, RequestsWithoutOperationThrowForTheirSelf)
{
    auto* request = static_cast<RederEngine::AssetBundleRequest*>(NewManagedObject(ModuleClass("AssetBundleRequest")));
    auto* create = static_cast<RederEngine::AssetBundleCreateRequest*>(NewManagedObject(ModuleClass("AssetBundleCreateRequest")));
    EXPECT_EQ(Thrown([&] { request->get_asset(); }).rfind("ArgumentNullException:", 0), 0u);
    EXPECT_NE(Thrown([&] { request->get_asset(); }).find("_reder_self"), std::string::npos);
    EXPECT_EQ(Thrown([&] { create->get_assetBundle(); }).rfind("ArgumentNullException:", 0), 0u);
}

class CountedOperation final : public AsyncOperation
{
public:
    CountedOperation(MemLabelId label, bool* destroyed) : AsyncOperation(label), m_Destroyed(destroyed) {}
    ~CountedOperation() override { *m_Destroyed = true; }
    bool IsDone() const override { return true; }
    float GetProgress() const override { return 1.0f; }

private:
    bool* m_Destroyed;
};

// The collector finalises requests on its own thread; the operation they release goes on the
// main thread's next release pass.
TEST_F(AssetBundleScriptTest, RequestFinalisersReleaseOnTheMainThread)
{
    bool destroyedAsset = false;
    bool destroyedBundle = false;
    auto* request = static_cast<RederEngine::AssetBundleRequest*>(NewManagedObject(ModuleClass("AssetBundleRequest")));
    auto* create = static_cast<RederEngine::AssetBundleCreateRequest*>(NewManagedObject(ModuleClass("AssetBundleCreateRequest")));
    SetCachedPtr(request, NewAsyncOperation<CountedOperation>(kMemTempAlloc, &destroyedAsset));
    SetCachedPtr(create, NewAsyncOperation<CountedOperation>(kMemTempAlloc, &destroyedBundle));
    std::thread finaliser([&] {
        request->Finalize();
        create->Finalize();
    });
    finaliser.join();
    EXPECT_FALSE(destroyedAsset);
    EXPECT_FALSE(destroyedBundle);
    ReleasePendingAsyncOperations();
    EXPECT_TRUE(destroyedAsset);
    EXPECT_TRUE(destroyedBundle);
}

// Asking the request for its bundle before completion finishes the load on the spot.
TEST_F(AssetBundleScriptTest, CreateRequestFinishesItsLoadWhenAsked)
{
    std::string path = WriteArchive("level.bundle", BundleArchive(SimpleBundleFile()));
    Ref<RederEngine::AssetBundleCreateRequest> request = RederEngine::AssetBundle::LoadFromFileAsync(Str(path.c_str()));
    ASSERT_NE(request.Get(), nullptr);
    auto* operation = static_cast<AssetBundleLoadFromAsyncOperation*>(static_cast<AsyncOperation*>(request->m_Ptr));
    EXPECT_EQ(operation->GetAssetBundleInstanceID(), 0);
    request->get_assetBundle();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_NE(GetAssetBundleManager().FindBundleByName("level"), nullptr);

    EXPECT_EQ(RederEngine::AssetBundle::LoadFromMemory(Ref<System::Array<uint8_t>>()).Get(), nullptr);
}
// A script's stream is read on the job threads: in place for an archive that allows it (the stream
// stays open under the bundle), through the converter from its start for one that does not.
TEST_F(AssetBundleScriptTest, BundlesLoadFromAScriptsStream)
{
    struct Case
    {
        const char* name;
        int blockType;
        bool streamed;
    };
    for (const Case& c : {Case{"in place", 0, false}, Case{"converted", 1, true}})
    {
        BundleArchiveLayout layout;
        layout.blockType = c.blockType;
        layout.streamed = c.streamed;
        const std::vector<uint8_t> bytes = BundleArchive(SimpleBundleFile(), layout);
        Ref<System::Array<uint8_t>> buffer = System::Array<uint8_t>::New(int32_t(bytes.size()));
        std::memcpy(buffer->begin(), bytes.data(), bytes.size());
        Ref<RederEngine::AssetBundleCreateRequest> request = RederEngine::AssetBundle::LoadFromStreamAsync(New<System::IO::MemoryStream>(buffer));
        ASSERT_NE(request.Get(), nullptr) << c.name;
        request->get_assetBundle();
        auto* operation = static_cast<AssetBundleLoadFromAsyncOperation*>(static_cast<AsyncOperation*>(request->m_Ptr));
        AssetBundle* native = operation->GetAssetBundle();
        ASSERT_NE(native, nullptr) << c.name << " " << operation->GetErrorText().c_str();
        auto* texture = static_cast<TestTexture*>(native->LoadAsset("stone", TypeOf<TestTexture>()));
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->m_Width, 102) << c.name;
        EXPECT_EQ(!native->GetDataFolder().empty(), c.streamed) << c.name << ": only a converted archive has a data folder";
        native->Unload(true);
    }
    EXPECT_EQ(Thrown([] { RederEngine::AssetBundle::LoadFromStreamAsync(nullptr); }).rfind("ArgumentNullException:", 0), 0u);
}

// The manifest answers through the native one: dependencies sorted by name, the stored hash, and
// for an unlisted bundle no dependencies and the zero hash with its warning.
TEST_F(AssetBundleScriptTest, ManifestAnswersThroughTheNativeManifest)
{
    AssetBundleManifest* native = NewObject<AssetBundleManifest>();
    native->m_AssetBundleNames = {{0, "forest"}, {1, "trees"}, {2, "rocks"}};
    AssetBundleInfo forest;
    forest.hash.bytes[0] = 0x21;
    forest.hash.bytes[15] = 0x43;
    forest.dependencies.push_back(1);
    forest.dependencies.push_back(2);
    native->m_AssetBundleInfos = {{0, forest}};
    auto* manifest = static_cast<RederEngine::AssetBundleManifest*>(NewManagedObject(ModuleClass("AssetBundleManifest")));
    SetCachedPtr(manifest, native);

    Ref<System::Array<System::String>> dependencies = manifest->GetDirectDependencies(Str("Forest"));
    ASSERT_EQ(dependencies->get_Length(), 2);
    EXPECT_EQ((*dependencies)[0]->ToUtf8(), "rocks");
    EXPECT_EQ((*dependencies)[1]->ToUtf8(), "trees");
    RederEngine::Hash128 hash = manifest->GetAssetBundleHash(Str("forest"));
    uint8_t bytes[16];
    std::memcpy(bytes, &hash, sizeof(bytes));
    EXPECT_EQ(bytes[0], 0x21);
    EXPECT_EQ(bytes[15], 0x43);

    LogCapture log;
    EXPECT_EQ(manifest->GetDirectDependencies(Str("lake"))->get_Length(), 0);
    hash = manifest->GetAssetBundleHash(Str("lake"));
    EXPECT_EQ(hash.part0 | hash.part1 | hash.part2 | hash.part3, 0u);
    EXPECT_TRUE(log.HasMessage("AssetBundle with name \"lake\" doesn't exist in the AssetBundleManifest."));

    auto* empty = static_cast<RederEngine::AssetBundleManifest*>(NewManagedObject(ModuleClass("AssetBundleManifest")));
    EXPECT_EQ(Thrown([&] { empty->GetDirectDependencies(Str("forest")); }).rfind("NullReferenceException:", 0), 0u);
    EXPECT_EQ(Thrown([&] { empty->GetAssetBundleHash(Str("forest")); }).rfind("NullReferenceException:", 0), 0u);
}
} // namespace
