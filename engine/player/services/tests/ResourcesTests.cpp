#include <gtest/gtest.h>
#include <cstdio>
#include <mutex>
#include <unistd.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileSystem.h"
#include "engine/objects/ClassRegistration.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/scenes/UnusedAssetCollection.h"
#include "engine/player/services/AssetReference.h"
#include "engine/player/services/BuiltinResources.h"
#include "engine/player/services/ResourceManager.h"
#include "engine/player/services/ResourcesBindings.h"
#include "engine/player/tests/PlayerTestSupport.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "tests/support/TestRunFolder.h"

namespace resources_fixture
{
// Native asset classes of module "Core"; their stored form is their name.
class Texture : public NamedObject
{
    REDER_DECLARE_CLASS(Texture, NamedObject)
public:
    explicit Texture(MemLabelId label) : NamedObject(label) {}
};
class Texture2D : public Texture
{
    REDER_DECLARE_CLASS(Texture2D, Texture)
public:
    explicit Texture2D(MemLabelId label) : Texture(label) {}
};
class Font : public NamedObject
{
    REDER_DECLARE_CLASS(Font, NamedObject)
public:
    explicit Font(MemLabelId label) : NamedObject(label) {}
};

// Their managed classes in the core module.
namespace managed
{
class Object : public System::Object
{
    REDER_CLASS(Object, System::Object);
    void* m_CachedPtr;
};
class Texture : public Object
{
    REDER_CLASS(Texture, Object);
};
class Texture2D : public Texture
{
    REDER_CLASS(Texture2D, Texture);
};
class Font : public Object
{
    REDER_CLASS(Font, Object);
};
class GameObject : public Object
{
    REDER_CLASS(GameObject, Object);
};
class Component : public Object
{
    REDER_CLASS(Component, Object);
};
} // namespace managed
} // namespace resources_fixture

REDER_IMPLEMENT_CLASS(resources_fixture::Texture, "Texture", "", 900927, kTypeAbstract)
REDER_IMPLEMENT_CLASS(resources_fixture::Texture2D, "Texture2D", "", 900928, kTypeConcrete)
REDER_IMPLEMENT_CLASS(resources_fixture::Font, "Font", "", 900929, kTypeConcrete)

namespace resources_fixture::managed
{
REDER_CLASS_BEGIN(Object, "RederEngine", "Object")
    REDER_FIELD_ACCESS(m_CachedPtr, kFieldPrivate);
REDER_CLASS_END()
REDER_CLASS_BEGIN(Texture, "RederEngine", "Texture")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Texture2D, "RederEngine", "Texture2D")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Font, "RederEngine", "Font")
REDER_CLASS_END()
REDER_CLASS_BEGIN(GameObject, "RederEngine", "GameObject")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Component, "RederEngine", "Component")
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterResourcesCoreModule)
    REDER_ASSEMBLY_CLASS(Object);
    REDER_ASSEMBLY_CLASS(Texture);
    REDER_ASSEMBLY_CLASS(Texture2D);
    REDER_ASSEMBLY_CLASS(Font);
    REDER_ASSEMBLY_CLASS(GameObject);
    REDER_ASSEMBLY_CLASS(Component);
REDER_ASSEMBLY_END()

void RegisterNothing(ManagedAssemblyBuilder&) {}
} // namespace resources_fixture::managed

namespace
{
using namespace resources_fixture;

constexpr const char* kEngineImage = "RederEngine.dll";
constexpr const char* kCoreImage = "RederEngine.CoreModule.dll";

// A built-in resource file with the font (10102), the font texture (10103) and one object that
// depends on another (20000 -> 20001 -> 20002) for the dependency walk.
class ResourcesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        static std::once_flag once;
        std::call_once(once, [] {
            RuntimeInitialize("Reder Root Domain");
            LoadManagedAssembly({kEngineImage, managed::RegisterNothing});
            LoadManagedAssembly({kCoreImage, managed::RegisterResourcesCoreModule});
        });
        ASSERT_NE(managed::Texture2D::ClassOf(), nullptr) << "another test owns the core module image";

        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        ResourceManager::RegisterClass("Core");
        MonoManager::RegisterClass("Core");
        Texture::RegisterClass("Core");
        Texture2D::RegisterClass("Core");
        Font::RegisterClass("Core");
        InitializeTypeRegistry();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        ResolveGameManagerTypes();
        InstallManagedObjectBinding();
        m_Manager = NewObject<MonoManager>();
        m_Manager->SetAssemblyList({kEngineImage, kCoreImage}, {2, 2});
        m_Manager->AwakeAfterLoad(kAwakeAfterLoad);

        CreateFileSystem();
        CreateAsyncReadManager();
        CreatePersistentManager();
        m_Path = FormatString("%s/reder-builtin-%d", TestRunFolder().c_str(), int(getpid()));
        WriteBuiltinFile();
        GetPersistentManager()->SetPathRemap(kBuiltinResourceFilePath, m_Path.c_str());
    }
    void TearDown() override
    {
        GetBuiltinResourceTable().UnloadAll();
        dynamic_array<Object*> leftovers(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<GameObject>(), leftovers, false);
        for (Object* object : leftovers)
            DestroyObjectHighLevel(object);
        leftovers.clear();
        CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
        for (Object* object : leftovers)
            if (object != m_Manager)
                DestroyObject(object);
        DestroyObject(m_Manager);
        for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
            SetGameManagerByIndex(slot, nullptr);
        UninstallManagedObjectBinding();
        DestroyPersistentManager();
        DestroyAsyncReadManager();
        DestroyFileSystem();
        std::remove(m_Path.c_str());
        GetMessageHandler().Reset();
    }

    template<class T>
    T* NewNamed(const char* name)
    {
        T* object = NewObject<T>();
        object->SetName(name);
        return object;
    }
    void WriteBuiltinFile()
    {
        SerializedFileBuilder builder;
        builder.AddObject(*NewNamed<Font>("Arial"), 10102);
        builder.AddObject(*NewNamed<Texture2D>("Font Texture"), 10103);
        builder.AddObject(*NewNamed<Texture2D>("Root"), 20000);
        builder.AddObject(*NewNamed<Texture2D>("Middle"), 20001);
        builder.AddObject(*NewNamed<Texture2D>("Leaf"), 20002);
        dynamic_array<uint8_t> bytes = builder.Build();
        FILE* file = std::fopen(m_Path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        dynamic_array<Object*> written(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<NamedObject>(), written, false);
        for (Object* object : written)
            DestroyObject(object);
    }
    static InstanceID BuiltinID(int64_t localID)
    {
        return GetPersistentManager()->PathAndLocalIDToInstanceID(kBuiltinResourceFilePath, localID);
    }
    static System::Type* TypeObjectOf(ManagedClass* klass) { return static_cast<System::Type*>(ManagedClassTypeObject(klass)); }

    MonoManager* m_Manager = nullptr;
    core::string m_Path;
};

TEST_F(ResourcesTest, BuiltinResourcesByExactClassAndName)
{
    BuiltinResourceTable& table = GetBuiltinResourceTable();
    table.UnloadAll();
    BuiltinResourceTable fresh;
    // Before initialisation only "Soft.psd" (and the default material) are looked up.
    {
        LogCapture log;
        EXPECT_EQ(fresh.GetResource(TypeOf<Font>(), "Arial.ttf"), nullptr);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(fresh.GetResource(TypeOf<Texture2D>(), "Soft.psd"), nullptr);
        EXPECT_TRUE(log.HasMessage("The resource Soft.psd could not be loaded from the resource file!"));
    }
    InitializeBuiltinResources();
    EXPECT_EQ(table.GetInstanceID(TypeOf<Font>(), "Arial.ttf"), BuiltinID(10102));
    EXPECT_EQ(table.GetInstanceID(TypeOf<Texture>(), "Arial.ttf"), 0);

    System::Object* font = GetScriptingBuiltinResource(TypeObjectOf(managed::Font::ClassOf()), "Arial.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(static_cast<Object*>(GetCachedPtr(font))->GetName(), "Arial");
    System::Object* texture = GetScriptingBuiltinResource(TypeObjectOf(managed::Texture2D::ClassOf()), "Arial.ttf");
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(static_cast<Object*>(GetCachedPtr(texture))->GetName(), "Font Texture");

    LogCapture log;
    // The entry's class must match exactly: a base class finds nothing.
    EXPECT_EQ(GetScriptingBuiltinResource(TypeObjectOf(managed::Texture::ClassOf()), "Soft.psd"), nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"The resource Soft.psd could not be loaded from the resource file!"});
    try
    {
        GetScriptingBuiltinResource(TypeObjectOf(managed::Font::ClassOf()), "");
        ADD_FAILURE() << "no exception";
    }
    catch (const ThrownException& thrown)
    {
        Ref<System::Exception> exception = thrown.GetException();
        EXPECT_EQ(ManagedClassName(exception->GetManagedClass()), std::string("ArgumentException"));
        EXPECT_EQ(exception->get_Message()->ToUtf8(), "Invalid path");
    }

    table.Unload(TypeOf<Font>(), "Arial.ttf");
    EXPECT_FALSE(IsRegisteredInstanceID(BuiltinID(10102)));
    EXPECT_TRUE(IsRegisteredInstanceID(BuiltinID(10103)));
}

TEST_F(ResourcesTest, LoadFindsLowerCasePathsWithEitherSeparator)
{
    ResourceManager& resources = *NewObject<ResourceManager>();
    SetGameManagerByIndex(kManagerResourceManager, &resources);
    Texture2D* hero = NewNamed<Texture2D>("hero");
    GameObject* bare = CreateGameObject("bare", {"Transform"});
    resources.AddResource("prefabs/hero", PPtr<Object>(bare));
    resources.AddResource("prefabs/hero", PPtr<Object>(hero));
    resources.AddResource("Upper/Case", PPtr<Object>(hero));
    System::Type* textureType = TypeObjectOf(managed::Texture2D::ClassOf());
    System::Exception* exception = nullptr;
    for (const char* path : {"Prefabs/Hero", "Prefabs\\Hero", "prefabs/hero"})
    {
        System::Object* found = Resources_Bindings::Load(path, textureType, &exception);
        ASSERT_NE(found, nullptr) << path;
        EXPECT_EQ(GetCachedPtr(found), hero);
    }
    System::Object* gameObject = Resources_Bindings::Load("prefabs/hero", TypeObjectOf(managed::GameObject::ClassOf()), &exception);
    EXPECT_EQ(GetCachedPtr(gameObject), bare);
    EXPECT_EQ(Resources_Bindings::Load("prefabs/hero", TypeObjectOf(managed::Font::ClassOf()), &exception), nullptr);
    EXPECT_EQ(Resources_Bindings::Load("Upper/Case", textureType, &exception), nullptr);
    EXPECT_EQ(exception, nullptr);
}

TEST_F(ResourcesTest, PreloadLoadsTheDependencyClosure)
{
    ResourceManager& resources = *NewObject<ResourceManager>();
    dynamic_array<PPtr<Object>> first(kMemTempAlloc);
    first.push_back(PPtr<Object>::FromInstanceID(BuiltinID(20001)));
    first.push_back(PPtr<Object>::FromInstanceID(BuiltinID(99999))); // not in the file: skipped
    dynamic_array<PPtr<Object>> second(kMemTempAlloc);
    second.push_back(PPtr<Object>::FromInstanceID(BuiltinID(20002)));
    resources.AddDependencies(PPtr<Object>::FromInstanceID(BuiltinID(20001)), second);
    resources.AddDependencies(PPtr<Object>::FromInstanceID(BuiltinID(20000)), first);
    ASSERT_FALSE(IsRegisteredInstanceID(BuiltinID(20002)));
    resources.PreloadDependencies(BuiltinID(20000));
    EXPECT_TRUE(IsRegisteredInstanceID(BuiltinID(20001)));
    EXPECT_TRUE(IsRegisteredInstanceID(BuiltinID(20002)));
    EXPECT_FALSE(IsRegisteredInstanceID(BuiltinID(20000)));
}

TEST_F(ResourcesTest, StoredFormKeepsKeyOrderAndEqualKeys)
{
    ResourceManager& written = *NewObject<ResourceManager>();
    Texture2D* a = NewNamed<Texture2D>("a");
    Texture2D* b = NewNamed<Texture2D>("b");
    written.AddResource("zeta", PPtr<Object>(a));
    written.AddResource("alpha", PPtr<Object>(b));
    written.AddResource("alpha", PPtr<Object>(a));
    dynamic_array<PPtr<Object>> dependencies(kMemTempAlloc);
    dependencies.push_back(PPtr<Object>(b));
    written.AddDependencies(PPtr<Object>(a), dependencies);
    dynamic_array<uint8_t> bytes = WriteObject(written);

    ResourceManager& read = *NewObject<ResourceManager>();
    read.AddResource("stale", PPtr<Object>(b));
    ASSERT_TRUE(ReadObject(read, bytes));
    ASSERT_EQ(read.GetContainer().size(), 3u);
    auto entry = read.GetContainer().begin();
    EXPECT_EQ(entry->first, "alpha");
    EXPECT_EQ(entry->second.GetInstanceID(), b->GetInstanceID());
    ++entry;
    EXPECT_EQ(entry->second.GetInstanceID(), a->GetInstanceID());
    ++entry;
    EXPECT_EQ(entry->first, "zeta");
    ASSERT_EQ(read.GetDependentAssets().size(), 1u);
    EXPECT_EQ(read.GetDependentAssets()[0].m_Dependencies[0].GetInstanceID(), b->GetInstanceID());

    // A count that cannot fit the bytes fails the read instead of allocating.
    dynamic_array<uint8_t> corrupt(bytes);
    corrupt[0] = 0xFF;
    corrupt[1] = 0xFF;
    corrupt[2] = 0xFF;
    corrupt[3] = 0x7F;
    LogCapture log;
    EXPECT_FALSE(ReadObject(read, corrupt));
}

TEST_F(ResourcesTest, HeldAssetsSurviveTheUnusedAssetCollection)
{
    Texture2D* kept = NewNamed<Texture2D>("kept");
    Texture2D* dropped = NewNamed<Texture2D>("dropped");
    const InstanceID keptID = kept->GetInstanceID();
    const InstanceID droppedID = dropped->GetInstanceID();
    AssetReference holder(keptID);
    CollectAndUnloadUnusedAssets(false, false);
    EXPECT_TRUE(IsRegisteredInstanceID(keptID));
    EXPECT_FALSE(IsRegisteredInstanceID(droppedID));
}
} // namespace
