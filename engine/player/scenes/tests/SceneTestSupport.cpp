#include "engine/player/scenes/tests/SceneTestSupport.h"
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>
#include <unistd.h>
#include "engine/core/text/StringFormat.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileSystem.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/PersistentManagerInterface.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerClasses.h"
#include "engine/player/scenes/AsyncOperation.h"
#include "engine/player/scenes/PreloadManager.h"
#include "engine/player/scenes/SceneClasses.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/player/scenes/SceneScriptCalls.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "engine/serialize/testing/WritingIdentities.h"
#include "tests/support/TestRunFolder.h"

template<class TransferFunction>
void scene_fixture::TestBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferString(transfer, m_Label, "m_Label");
}

template<class TransferFunction>
void scene_fixture::Texture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template<class TransferFunction>
void scene_fixture::Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture");
}

template<class TransferFunction>
void scene_fixture::RenderSettings::Transfer(TransferFunction&)
{
}

REDER_IMPLEMENT_CLASS(scene_fixture::TestBehaviour, "TestBehaviour", "", 30201, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(scene_fixture::TestBehaviour)
REDER_IMPLEMENT_CLASS(scene_fixture::Texture, "Texture", "", 30202, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(scene_fixture::Texture)
REDER_IMPLEMENT_CLASS(scene_fixture::Material, "Material", "", 30203, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(scene_fixture::Material)
REDER_IMPLEMENT_CLASS(scene_fixture::RenderSettings, "RenderSettings", "", 30204, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(scene_fixture::RenderSettings)

std::vector<std::string>& SceneTestLog()
{
    static std::vector<std::string> log;
    return log;
}

void scene_fixture::TestBehaviour::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    SceneTestLog().push_back(std::string("Awake ") + m_Label.c_str());
}

namespace
{
void OnLevelWasLoaded(Object* receiver, int32_t, const MessageData& data)
{
    SceneTestLog().push_back(FormatString("OnLevelWasLoaded %s %d", static_cast<TestBehaviour*>(receiver)->m_Label.c_str(),
                                          *static_cast<const int32_t*>(data.value))
                                 .c_str());
}

}

void SceneTest::SetUp()
{
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterPlayerClasses();
    RegisterSceneClasses();
    MonoManager::RegisterClass("Core");
    RegisterScriptComponentClasses();
    TestBehaviour::RegisterClass("Test");
    Texture::RegisterClass("Test");
    Material::RegisterClass("Test");
    RenderSettings::RegisterClass("Test");
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    GetMessageHandler().RegisterMessageCallback(TypeOf<TestBehaviour>(), kOnLevelWasLoaded, OnLevelWasLoaded, &MessageParameterType::Int);
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();

    CreateFileSystem();
    CreateAsyncReadManager();
    CreatePersistentManager();
    DestroySceneManager();
    CreateSceneManager();
    SceneTestLog().clear();

    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    m_Folder = FormatString("%s/reder-scenes-%d-%s", TestRunFolder().c_str(), int(getpid()), test->name()).c_str();
    std::filesystem::create_directories(m_Folder);
}

void SceneTest::TearDown()
{
    DestroyPreloadManager();
    DestroySceneManager();
    dynamic_array<Object*> leftovers(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
    for (Object* object : leftovers)
        DestroyObject(object);
    for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
        SetGameManagerByIndex(slot, nullptr);
    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();
    DestroyPersistentManager();
    DestroyAsyncReadManager();
    DestroyFileSystem();
    // Other tests of this program expect the engine's scene manager.
    CreateSceneManager();
    std::filesystem::remove_all(m_Folder);
}

void SceneTest::WriteFile(const std::string& name, const std::vector<StoredTestObject>& objects)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        std::map<InstanceID, int64_t> localIDs;
        for (const StoredTestObject& stored : objects)
            localIDs[stored.object->GetInstanceID()] = stored.localID;
        localIDs.insert(m_AliasLocalIDs.begin(), m_AliasLocalIDs.end());
        WritingIdentities identities(std::move(localIDs));
        SerializedFileBuilder builder;
        // A script component whose script asset is in the same file names it by a script type,
        // as a build writes it.
        std::map<int64_t, int16_t> scriptTypes;
        for (const StoredTestObject& stored : objects)
        {
            int16_t scriptType = -1;
            if (auto* behaviour = ObjectCast<MonoBehaviour>(stored.object))
            {
                int32_t fileIndex = 0;
                int64_t scriptLocalID = 0;
                identities.InstanceIDToSerializedObjectIdentifier(behaviour->GetManagedReference().GetScriptInstanceID(), fileIndex, scriptLocalID);
                if (scriptLocalID != 0)
                {
                    const auto [found, added] = scriptTypes.emplace(scriptLocalID, int16_t(scriptTypes.size()));
                    if (added)
                        builder.AddScriptType(0, scriptLocalID);
                    scriptType = found->second;
                }
            }
            builder.AddObject(*stored.object, stored.localID, scriptType);
        }
        bytes = builder.Build();
    }
    const std::string path = m_Folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    GetPersistentManager()->SetPathRemap(name.c_str(), path.c_str());
}

void SceneTest::WriteScene(int32_t buildIndex, const std::vector<std::string>& roots, const std::vector<Object*>& extra)
{
    std::vector<StoredTestObject> stored;
    std::vector<GameObject*> authored;
    int64_t next = 1;
    for (const std::string& name : roots)
    {
        GameObject* gameObject = CreateGameObject(name.c_str(), {"Transform", "TestBehaviour"});
        static_cast<TestBehaviour&>(gameObject->GetComponentAtIndex(1)).m_Label = name.c_str();
        authored.push_back(gameObject);
        stored.push_back({gameObject, next++});
        stored.push_back({&gameObject->GetComponentAtIndex(0), next++});
        stored.push_back({&gameObject->GetComponentAtIndex(1), next++});
    }
    for (Object* object : extra)
        stored.push_back({object, next++});
    WriteFile(FormatString("level%d", buildIndex).c_str(), stored);
    for (GameObject* gameObject : authored)
        DestroyObjectHighLevel(gameObject);
    SceneTestLog().clear();
}

void SceneTest::SetBuildScenes(const std::vector<std::string>& names)
{
    BuildSettings* settings = NewObject<BuildSettings>();
    for (const std::string& name : names)
        settings->scenes.push_back(core::string(("Assets/" + name + ".reder").c_str()));
    settings->AwakeAfterLoad(kAwakeDefault);
    SetGameManagerByIndex(kManagerBuildSettings, settings);
}

void SceneTest::RunFramesUntilThreadPartDone(PreloadManagerOperation& operation)
{
    while (operation.GetStatus() == PreloadManagerOperation::kQueued)
    {
        GetPreloadManager().UpdatePreloading();
        std::this_thread::yield();
    }
}

int32_t SceneTest::RunFramesUntilDone(PreloadManagerOperation& operation, int32_t limit)
{
    RunFramesUntilThreadPartDone(operation);
    int32_t frames = 0;
    while (!operation.IsDone() && frames <= limit)
    {
        GetPreloadManager().UpdatePreloading();
        ++frames;
    }
    return frames;
}

GameObject* FindGameObjectByName(const char* name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<GameObject>(), objects, false);
    for (Object* object : objects)
    {
        if (std::string(object->GetName()) == name)
            return static_cast<GameObject*>(object);
    }
    return nullptr;
}
