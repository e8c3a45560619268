#include "engine/audio/tests/AudioFixture.h"
#include "engine/audio/AudioClip.h"
#include <cstring>
#include "engine/core/commandline/CommandLine.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/SceneManagerInterface.h"
#include "engine/objects/ScriptingBridgeInterface.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "tools/audio/AudioWriters.h"
#include "tools/audio/FsbWriter.h"

std::map<std::string, std::vector<uint8_t>> AudioTest::s_Files;
int AudioTest::s_ConfigurationAnnouncements = 0;
int AudioTest::s_ManagerUpdates = 0;
void (*AudioTest::s_OnAnnouncement)(AudioManager&) = nullptr;

namespace
{
struct MemoryFile
{
    const std::vector<uint8_t>* bytes;
    uint32_t position;
};

FMOD_RESULT OpenMemoryFile(const char* name, int, unsigned int* size, void** handle, void**)
{
    auto found = AudioTest::s_Files.find(name);
    if (found == AudioTest::s_Files.end())
        return FMOD_ERR_FILE_NOTFOUND;
    *size = unsigned(found->second.size());
    *handle = new MemoryFile{&found->second, 0};
    return FMOD_OK;
}

FMOD_RESULT CloseMemoryFile(void* handle, void*)
{
    delete static_cast<MemoryFile*>(handle);
    return FMOD_OK;
}

FMOD_RESULT ReadMemoryFile(void* handle, void* buffer, unsigned int size, unsigned int* got, void*)
{
    MemoryFile& file = *static_cast<MemoryFile*>(handle);
    unsigned int count = std::min<unsigned int>(size, unsigned(file.bytes->size()) - file.position);
    memcpy(buffer, file.bytes->data() + file.position, count);
    file.position += count;
    *got = count;
    return count < size ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT SeekMemoryFile(void* handle, unsigned int position, void*)
{
    MemoryFile& file = *static_cast<MemoryFile*>(handle);
    if (position > file.bytes->size())
        return FMOD_ERR_FILE_COULDNOTSEEK;
    file.position = position;
    return FMOD_OK;
}

void CountAnnouncement(bool)
{
    ++AudioTest::s_ConfigurationAnnouncements;
    if (AudioTest::s_OnAnnouncement != nullptr)
        AudioTest::s_OnAnnouncement(*GetAudioManagerPtr());
}

void CountManagerUpdate()
{
    ++AudioTest::s_ManagerUpdates;
}
} // namespace

std::vector<uint8_t> MakeTestWav(uint32_t frames, int channels, int rate, int16_t value)
{
    size_t dataBytes = size_t(frames) * size_t(channels) * 2;
    std::vector<uint8_t> bytes(44 + dataBytes);
    auto put32 = [&](size_t at, uint32_t v) { memcpy(bytes.data() + at, &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { memcpy(bytes.data() + at, &v, 2); };
    memcpy(bytes.data(), "RIFF", 4);
    put32(4, uint32_t(36 + dataBytes));
    memcpy(bytes.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, uint16_t(channels));
    put32(24, uint32_t(rate));
    put32(28, uint32_t(rate * channels * 2));
    put16(32, uint16_t(channels * 2));
    put16(34, 16);
    memcpy(bytes.data() + 36, "data", 4);
    put32(40, uint32_t(dataBytes));
    for (size_t i = 0; i < dataBytes / 2; ++i)
        memcpy(bytes.data() + 44 + i * 2, &value, 2);
    return bytes;
}

void AudioTest::SetUp()
{
    fmodstandin::ResetHostSettings();
    fmodstandin::ClearInjectedResults();
    SetBatchModeFlag(true);
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    AudioManager::RegisterClass("Audio");
    SampleClip::RegisterClass("Audio");
    AudioClip::RegisterClass("Audio");
    AudioBehaviour::RegisterClass("Audio");
    AudioSource::RegisterClass("Audio");
    AudioListener::RegisterClass("Audio");
    RegisterMoreClasses();
    InitializeTypeRegistry();
    ClearComponentRequirementTables();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    RegisterMoreMessageHandlers();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
    s_Files.clear();
    s_ConfigurationAnnouncements = 0;
    s_ManagerUpdates = 0;
    s_OnAnnouncement = nullptr;
    GetAudioManagedCallbacks() = AudioManagedCallbacks{&CountAnnouncement, &CountManagerUpdate};
    manager = NewObject<AudioManager>();
    SetGameManagerByIndex(kManagerAudioManager, manager);
}

void AudioTest::TearDown()
{
    fmodstandin::SetCallTrace(nullptr);
    fmodstandin::ClearInjectedResults();
    SetAudioRealClock(nullptr);
    SetAudioRealSleep(nullptr);
    // Whole objects first, so that no component outlives its siblings (a source walks its
    // object's script filters as it stops).
    dynamic_array<InstanceID> gameObjectIDs(kMemTempAlloc);
    CollectInstanceIDsOfType(TypeOf<GameObject>(), gameObjectIDs, false);
    for (InstanceID id : gameObjectIDs)
    {
        GameObject* gameObject = static_cast<GameObject*>(FindRegisteredObject(id));
        if (gameObject != nullptr && gameObject->GetTransform() != nullptr && gameObject->GetTransform()->GetParent() == nullptr)
            DestroyObjectHighLevel(gameObject);
    }
    dynamic_array<Object*> transforms(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Transform>(), transforms, false);
    for (Object* transform : transforms)
        static_cast<Transform*>(transform)->ClearTransformHierarchy();
    dynamic_array<Object*> leftovers(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
    for (Object* object : leftovers)
        DestroyObject(object);
    for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
        SetGameManagerByIndex(slot, nullptr);
    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();
    GetAudioManagedCallbacks() = AudioManagedCallbacks{};
    SetBatchModeFlag(false);
    fmodstandin::ResetHostSettings();
}

void AudioTest::StartAudio()
{
    manager->AwakeAfterLoad(kAwakeAfterLoad);
    ASSERT_NE(manager->GetFMODSystem(), nullptr);
    manager->GetFMODSystem()->setFileSystem(&OpenMemoryFile, &CloseMemoryFile, &ReadMemoryFile, &SeekMemoryFile, nullptr, nullptr, -1);
}

void AudioTest::AddFile(const std::string& name, std::vector<uint8_t> bytes)
{
    s_Files[name] = std::move(bytes);
}

void AudioTest::Frame()
{
    manager->Update();
    if (SoundManager* sounds = manager->GetSoundManager())
        sounds->Update();
}

StreamedResource AudioTest::Resource(const std::string& name) const
{
    StreamedResource resource;
    resource.m_Source = name.c_str();
    resource.m_Size = s_Files.count(name) != 0 ? s_Files.at(name).size() : 0;
    return resource;
}

AudioClip& AudioTest::MakeClip(int32_t compressionFormat, int32_t loadType)
{
    FsbBank bank;
    FsbSubsound subsound;
    MakeFsbSubsound(MakeTone(440.0, 0.5, 1.0, 48000, 2), 2, 48000, kFsbPcm16, subsound);
    bank.subsounds.push_back(subsound);
    std::vector<uint8_t> bytes = WriteFsb(bank);
    AddFile("Data/clip.resource", bytes);
    AudioClip& clip = *NewObject<AudioClip>();
    clip.m_Channels = 2;
    clip.m_Frequency = 48000;
    clip.m_Length = 1.0f;
    clip.m_CompressionFormat = compressionFormat;
    clip.m_LoadType = loadType;
    clip.m_Resource.m_Source = "Data/clip.resource";
    clip.m_Resource.m_Size = bytes.size();
    return clip;
}

AudioSource& AudioTest::MakeSource(bool playOnAwake)
{
    GameObject* object = CreateGameObject("Speaker", {"Transform"});
    auto* source = static_cast<AudioSource*>(AddComponentUnchecked(*object, TypeOf<AudioSource>()));
    source->ResetToDefaults();
    source->m_PlayOnAwake = playOnAwake;
    source->SetEnabled(true);
    return *source;
}
