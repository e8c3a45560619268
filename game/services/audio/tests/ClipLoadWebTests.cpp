// The clip loader over the engine's web requests, reading a data folder the test writes with our
// own WAV writer: the URLs it builds open the files (names with spaces too), the clips made of
// them fill their slots, and a missing or empty file leaves its slot empty. This program has no
// audio system, so a clip is made of a download's WAV header here.
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <unistd.h>
#include "api/audio/AudioClip.h"
#include "api/web/DownloadHandler.h"
#include "engine/audio/bindings/AudioABI.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/web/RederWebRequest.h"
#include "engine/web/bindings/WebRequestABI.h"
#include "game/services/assets/tests/ContentWebScripting.h"
#include "game/world/sound/ClipLoader.h"
#include "platform/linux/paths/HostPaths.h"
#include "tools/audio/AudioWriters.h"

namespace
{
namespace fs = std::filesystem;

uint32_t Read32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// Seconds of a WAV image's data chunk; negative for anything else.
float WavSeconds(const uint8_t* bytes, size_t size)
{
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return -1.0f;
    uint32_t byteRate = 0;
    for (size_t at = 12; at + 8 <= size;)
    {
        const uint32_t length = Read32(bytes + at + 4);
        if (std::memcmp(bytes + at, "fmt ", 4) == 0 && length >= 12 && at + 20 <= size)
            byteRate = Read32(bytes + at + 16);
        if (std::memcmp(bytes + at, "data", 4) == 0)
            return byteRate != 0 ? float(length) / float(byteRate) : -1.0f;
        at += 8 + size_t(length);
    }
    return -1.0f;
}

void InstallClipDoubles()
{
    static std::once_flag once;
    std::call_once(once, [] {
        EnterInternalCallOf<icall::WebRequestWWW_InternalCreateAudioClipUsingDH>([](System::Object* handler, ManagedStringRef, bool, bool, int32_t) -> System::Object* {
            Ref<System::Array<uint8_t>> bytes = Cast<RederEngine::Networking::DownloadHandler>(Ref<System::Object>(handler))->get_data();
            const float seconds = bytes ? WavSeconds(static_cast<const uint8_t*>(bytes->Data()), size_t(bytes->get_Length())) : -1.0f;
            if (seconds < 0.0f)
                return nullptr;
            static std::vector<std::unique_ptr<float>> lengths;
            static std::vector<Rooted<RederEngine::AudioClip>> clips;
            lengths.push_back(std::make_unique<float>(seconds));
            Ref<RederEngine::AudioClip> clip = New<RederEngine::AudioClip>();
            clip->m_CachedPtr = lengths.back().get();
            clips.emplace_back(clip);
            return clip.Get();
        });
        EnterInternalCallOf<icall::AudioClip_get_length>([](System::Object* self) { return *static_cast<float*>(static_cast<RederEngine::Object*>(self)->m_CachedPtr); });
    });
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Ref<ClipSlot> AddSlot(const Ref<AudioClipTable>& set, const char* name)
{
    Ref<ClipSlot> slot = New<ClipSlot>();
    slot->name = Str(name);
    slot->folder = 0; // no folders: the top level
    set->clips->Add(slot);
    return slot;
}

TEST(ClipLoadWebTest, TheLoaderFillsItsSlotsFromTheDataFolder)
{
    StartContentScripting();
    InstallClipDoubles();
    const fs::path root = fs::temp_directory_path() / ("clip-load-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Data" / "Raw");
    WriteFile(root / "Data" / "Raw" / "jump.wav", WriteWav(MakeTone(440.0, 0.5, 0.25, 22050, 1), 1, 22050, WavEncoding::Pcm16));
    WriteFile(root / "Data" / "Raw" / "big wind.wav", WriteWav(MakeTone(220.0, 0.5, 0.5, 22050, 2), 2, 22050, WavEncoding::Pcm16));
    WriteFile(root / "Data" / "Raw" / "silent.wav", WriteWav({}, 1, 22050, WavEncoding::Pcm16));
    SetHostDataPath((root / "Data").c_str());

    // A table without its engine object: this program has no object system, and top-level files
    // never ask for the table's name.
    Ref<AudioClipTable> set = static_cast<AudioClipTable*>(AllocateManagedObject(AudioClipTable::ClassOf()));
    static uint64_t engineObject = 0;
    set->m_CachedPtr = &engineObject; // alive for the loader's liveness test
    set->clips = New<AudioClipTable::ClipSlotList>();
    set->folders = New<AudioClipTable::ClipFolderList>();
    Ref<ClipSlot> jump = AddSlot(set, "jump");
    Ref<ClipSlot> wind = AddSlot(set, "big wind");
    Ref<ClipSlot> silent = AddSlot(set, "silent");
    Ref<ClipSlot> missing = AddSlot(set, "missing");
    Ref<ClipLoader> loader = New<ClipLoader>();
    loader->clipSets = System::Array<AudioClipTable>::New(1);
    (*loader->clipSets)[0] = set;
    loader->Start();
    ASSERT_EQ(loader->pending->get_Count(), 4);
    EXPECT_EQ(Cast<WwwContentDownload>((*loader->pending)[1]->download)->request->get_url()->ToUtf8(),
              "file://" + (root / "Data").string() + "/Raw/big wind.wav");
    for (int32_t i = 0; i < loader->pending->get_Count(); ++i)
    {
        Ref<RederEngine::WWW> request = Cast<WwwContentDownload>((*loader->pending)[i]->download)->request;
        ASSERT_TRUE(static_cast<RederWebRequest*>(request->_uwr->m_Ptr)->WaitForDone(20.0));
    }
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    EXPECT_TRUE(loader->Poll());
    ASSERT_TRUE(RederEngine::Object::OperatorBool(jump->loadedClip));
    EXPECT_NEAR(jump->loadedClip->get_length(), 0.25f, 0.001f);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(wind->loadedClip));
    EXPECT_NEAR(wind->loadedClip->get_length(), 0.5f, 0.001f);
    EXPECT_EQ(silent->loadedClip.Get(), nullptr) << "a clip of no length is not kept";
    EXPECT_EQ(missing->loadedClip.Get(), nullptr);
    fs::remove_all(root);
}
} // namespace
