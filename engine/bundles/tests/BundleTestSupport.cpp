#include "engine/bundles/tests/BundleTestSupport.h"
#include <cstdio>
#include <unistd.h>
#include "engine/core/system/FileUtilities.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileSystem.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleManager.h"
#include "engine/bundles/BundleClasses.h"
#include "engine/objects/ClassRegistration.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/behaviours/ManagedMonoBehaviourRef.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "tests/support/TestRunFolder.h"

REDER_IMPLEMENT_CLASS(TestTexture, "TestTexture", "", 30101, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(TestTexture)
REDER_IMPLEMENT_CLASS(TestMaterial, "TestMaterial", "", 30102, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(TestMaterial)

namespace
{
const ManagedObjectHostAccessor kNoHost = {nullptr};
const TypeAttribute kScriptHostAttributes[] = {{GetManagedObjectHostAttributeType(), &kNoHost}};
} // namespace

REDER_IMPLEMENT_CLASS_WITH_ATTRIBUTES(TestScriptHost, "TestScriptHost", "", 30103, kTypeConcrete, kScriptHostAttributes)
REDER_IMPLEMENT_TRANSFER(TestScriptHost)

void TestScriptHost::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (ManagedClass* klass = FindManagedClass("Assembly-CSharp.dll", "Game", GetName()))
        BindManagedObjectToNative(NewManagedObject(klass), this);
}

void BundleTest::SetUp()
{
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterAssetBundleClasses();
    TestTexture::RegisterClass("Test");
    TestMaterial::RegisterClass("Test");
    TestScriptHost::RegisterClass("Test");
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();

    CreateFileSystem();
    CreateAsyncReadManager();
    CreatePersistentManager();
    m_Manager = GetPersistentManager();

    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    m_Folder = FormatString("%s/reder-bundles-%d-%s-%s", TestRunFolder().c_str(), int(getpid()), test->test_suite_name(), test->name()).c_str();
    DeletePathRecursively(m_Folder.c_str());
    CreateDirectoryRecursive(m_Folder.c_str());
}

void BundleTest::TearDown()
{
    dynamic_array<Object*> leftovers(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
    for (Object* object : leftovers)
    {
        if (AssetBundle* bundle = ObjectCast<AssetBundle>(object))
            GetAssetBundleManager().UnregisterAssetBundle(bundle);
        DestroyObject(object);
    }
    for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
        SetGameManagerByIndex(slot, nullptr);
    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();

    DestroyPersistentManager();
    m_Manager = nullptr;
    DestroyAsyncReadManager();
    DestroyFileSystem();
    DeletePathRecursively(m_Folder.c_str());
}

std::string BundleTest::WriteFile(const char* name, const dynamic_array<uint8_t>& bytes)
{
    std::string path = m_Folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

void BundleTest::AddAssets(SerializedFileBuilder& builder, const std::vector<int64_t>& textures, const std::vector<int64_t>& materials,
                           const ScriptHosts& scriptHosts)
{
    for (const auto& [pathID, className] : scriptHosts)
    {
        TestScriptHost* host = NewObject<TestScriptHost>();
        host->SetName(className);
        builder.AddObject(*host, pathID);
        DestroyObject(host);
    }
    for (int64_t pathID : textures)
    {
        TestTexture* texture = NewObject<TestTexture>();
        texture->m_Width = int32_t(100 + pathID);
        builder.AddObject(*texture, pathID);
        DestroyObject(texture);
    }
    for (int64_t pathID : materials)
    {
        TestMaterial* material = NewObject<TestMaterial>();
        builder.AddObject(*material, pathID);
        DestroyObject(material);
    }
}

template<class Stored>
dynamic_array<uint8_t> BundleTest::BundleFileBytes(Stored& stored, std::vector<int64_t> textures, std::vector<int64_t> materials,
                                                   const ScriptHosts& scriptHosts)
{
    SerializedFileBuilder builder;
    TypeTree tree;
    StoredTree(stored, tree);
    int32_t typeIndex = builder.AddType(142, tree);
    dynamic_array<uint8_t> bytes = StoredBytes(stored);
    builder.AddRawObject(typeIndex, 1, bytes.data(), bytes.size());
    AddAssets(builder, textures, materials, scriptHosts);
    return builder.Build();
}
template dynamic_array<uint8_t> BundleTest::BundleFileBytes(StoredBundle&, std::vector<int64_t>, std::vector<int64_t>, const ScriptHosts&);

template<class Stored>
std::string BundleTest::WriteBundleFile(const char* name, Stored& stored, std::vector<int64_t> textures, std::vector<int64_t> materials,
                                        const ScriptHosts& scriptHosts)
{
    return WriteFile(name, BundleFileBytes(stored, textures, materials, scriptHosts));
}
template std::string BundleTest::WriteBundleFile(const char*, StoredBundle&, std::vector<int64_t>, std::vector<int64_t>, const ScriptHosts&);
template std::string BundleTest::WriteBundleFile(const char*, StoredBundleVersion1&, std::vector<int64_t>, std::vector<int64_t>, const ScriptHosts&);

InstanceID BundleTest::IDOf(const std::string& path, int64_t pathID)
{
    return m_Manager->PathAndLocalIDToInstanceID(path.c_str(), pathID);
}

AssetBundle* BundleTest::LoadBundle(const std::string& path)
{
    return ObjectCast<AssetBundle>(ResolveInstanceID(IDOf(path, 1)));
}

AssetBundle* BundleTest::MakeBundle(const char* name, std::vector<std::pair<const char*, InstanceID>> container, int32_t pathFlags, bool explicitLayout)
{
    AssetBundle* bundle = NewObject<AssetBundle>();
    bundle->SetName(name);
    bundle->m_AssetBundleName.assign(name, kMemString);
    for (const auto& entry : container)
    {
        AssetInfo info;
        info.asset = PPtr<Object>::FromInstanceID(entry.second);
        bundle->m_Container.emplace(entry.first, info);
    }
    bundle->m_PathFlags = pathFlags;
    bundle->m_ExplicitDataLayout = explicitLayout;
    bundle->BuildLookups();
    return bundle;
}
