// The game's sound calls against the kit stand-in itself: banks written by the bank writer and
// found through a base path or a file package, events posted by script on game objects, and the
// mix the host's output takes from the kit's voices.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "api/core/GameObject.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/audio/SoundKit.h"
#include "game/services/audio/tests/SoundLog.h"
#include "game/tests/SceneDouble.h"
#include "platform/linux/wwise/AkStandIn.h"
#include "tools/audio/AudioWriters.h"
#include "tools/soundbank/BankWriter.h"
#include "tools/soundbank/ContainerWriter.h"
#include "tools/soundbank/EventWriter.h"
#include "tools/soundbank/MixingWriter.h"
#include "tools/soundbank/PackageWriter.h"
#include "tools/soundbank/RiffMediaWriter.h"

namespace
{
namespace fs = std::filesystem;
using RederEngine::GameObject;
using namespace soundbank;

constexpr float kHalfGainDecibels = -6.0206f;

// Mono 16-bit PCM media at 48000 frames a second.
std::vector<uint8_t> PcmMedia(const std::vector<int16_t>& samples)
{
    ByteWriter out;
    for (int16_t sample : samples)
        out.U16(uint16_t(sample));
    return RiffMediaWriter().Format(1, 1, 0x4).Data(out.Data()).Bytes();
}

std::vector<int16_t> Constant(int16_t value, int frames)
{
    return std::vector<int16_t>(size_t(frames), value);
}

// Frame i holds i: where a voice plays shows in its samples.
std::vector<int16_t> Ramp(int frames)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = int16_t(i);
    return samples;
}

ActionItem Play(uint32_t id, uint32_t target)
{
    return ActionItem{id, 0x0403, target, 0, {}, {}, PlayKindPart(1)};
}

// Pause (0x02), resume (0x03): fade curve, flags, no exceptions.
ActionItem PauseOrResume(uint32_t id, uint8_t kind, uint32_t target)
{
    return ActionItem{id, uint16_t(kind << 8 | 0x02), target, 0, {}, {}, ByteWriter().U8(4).U8(0).Packed(0).Data()};
}

ActionItem Seek(uint32_t id, uint32_t target, bool relative, float value)
{
    return ActionItem{id, 0x1E02, target, 0, {}, {}, ByteWriter().U8(relative ? 1 : 0).F32(value).F32(0).F32(0).U8(0).Packed(0).Data()};
}

// Set (0x0A) or reset (0x0B) volume with method 0 (absolute) or 1 (relative).
ActionItem Volume(uint32_t id, uint8_t kind, uint32_t target, uint8_t method, float decibels)
{
    return ActionItem{id, uint16_t(kind << 8 | 0x02), target, 0, {}, {}, ByteWriter().U8(4).U8(method).F32(decibels).F32(0).F32(0).Packed(0).Data()};
}

// A bank's sounds, containers and events, events named for the kit.
struct KitBank
{
    std::vector<MediaItem> media;
    std::vector<std::vector<uint8_t>> items;

    void Sound(uint32_t id, uint32_t mediaID, const std::vector<uint8_t>& bytes, NodeBlock block = {})
    {
        media.push_back(MediaItem{mediaID, bytes, {}});
        SoundItem sound;
        sound.id = id;
        sound.sourceID = mediaID;
        sound.mediaSize = uint32_t(bytes.size());
        sound.block = block;
        items.push_back(HierarchyItem(2, SoundPayload(sound)));
    }
    void Event(const char* name, const std::vector<ActionItem>& actions)
    {
        std::vector<uint32_t> ids;
        for (const ActionItem& action : actions)
        {
            items.push_back(HierarchyItem(3, ActionPayload(action)));
            ids.push_back(action.id);
        }
        items.push_back(HierarchyItem(4, EventPayload(SoundKitNameID(name), ids)));
    }
    std::vector<uint8_t> Bytes(const char* name) const
    {
        return BankWriter().Header(135, SoundKitNameID(name)).Media(media).Hierarchy(items).Bytes();
    }
};

class SoundKitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        AK::StopAll(AK::kAllGameObjects);
        AK::ResetGameObjects();
        AK::StandInStreamManager().basePaths.clear();
        AkSoundEngine::TakeLog();
        StaticsOf<AkSoundEngine>().results->Clear(); // results other tests set
        folder = fs::temp_directory_path() / ("sound-kit-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_EQ(AkSoundEngine::AddBasePath(Str(folder.string().c_str())), AkSoundEngine::kSuccess);
    }
    void TearDown() override
    {
        for (const std::string& name : loaded)
            AkSoundEngine::UnloadBank(Str(name.c_str()));
        AkSoundEngine::UnloadAllFilePackages();
        AK::StopAll(AK::kAllGameObjects);
        AK::StandInStreamManager().basePaths.clear();
        fs::remove_all(folder);
    }

    void Load(const char* name, const KitBank& bank)
    {
        std::ofstream(folder / (std::string(name) + ".bnk"), std::ios::binary).write(reinterpret_cast<const char*>(bank.Bytes(name).data()),
                                                                                     std::streamsize(bank.Bytes(name).size()));
        uint32_t bankID = 0;
        ASSERT_EQ(AkSoundEngine::LoadBank(Str(name), bankID), AkSoundEngine::kSuccess) << name;
        loaded.push_back(name);
    }

    static std::vector<float> Mix(uint32_t frames)
    {
        std::vector<float> block(frames, 0.0f);
        AK::MixVoices(block.data(), frames, 1, 48000);
        return block;
    }
    // The first mixed sample, in the media's 16-bit units.
    static float Level()
    {
        return Mix(1)[0] * 32768.0f;
    }

    fs::path folder;
    std::vector<std::string> loaded;
};

TEST_F(SoundKitTest, ASwitchSetByScriptChoosesWhichChildThePostedEventPlaysPerObjectOrGlobally)
{
    const uint32_t surface = SoundKitNameID("Surface"), grass = SoundKitNameID("Grass"), stone = SoundKitNameID("Stone");
    KitBank bank;
    bank.Sound(10, 100, PcmMedia(Constant(1000, 4800)));
    bank.Sound(11, 101, PcmMedia(Constant(3000, 4800)));
    SwitchItem steps;
    steps.id = 20;
    steps.groupID = surface;
    steps.defaultSwitch = grass;
    steps.children = {10, 11};
    steps.switches = {{grass, {10}}, {stone, {11}}};
    bank.items.push_back(HierarchyItem(6, SwitchPayload(steps)));
    bank.Event("Play_Step", {Play(30, 20)});
    Load("Steps", bank);
    Ref<GameObject> hero = New<GameObject>(Str("hero"));
    Ref<GameObject> enemy = New<GameObject>(Str("enemy"));
    auto stepOn = [](const Ref<GameObject>& object) {
        AK::StopAll(AK::kAllGameObjects);
        AkSoundEngine::PostEvent(Str("Play_Step"), object);
        return Level();
    };
    EXPECT_NEAR(stepOn(hero), 1000.0f, 0.5f) << "no value yet: the default switch";
    EXPECT_EQ(AkSoundEngine::SetSwitch(Str("Surface"), Str("Stone"), hero), AkSoundEngine::kSuccess);
    EXPECT_NEAR(stepOn(hero), 3000.0f, 0.5f);
    EXPECT_NEAR(stepOn(enemy), 1000.0f, 0.5f) << "the hero's value is its own";
    AkSoundEngine::SetSwitch(Str("Surface"), Str("Stone"), nullptr);
    EXPECT_NEAR(stepOn(enemy), 3000.0f, 0.5f) << "the global value holds for objects without one";
    AkSoundEngine::SetSwitch(surface, grass, hero);
    EXPECT_NEAR(stepOn(hero), 1000.0f, 0.5f) << "the object's own value goes before the global one";
    AkSoundEngine::SetSwitch(surface, SoundKitNameID("Sand"), hero);
    EXPECT_EQ(stepOn(hero), 0.0f) << "a value without nodes plays nothing";
    const std::vector<std::string> calls = SoundTests::TakeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetSwitch Surface Stone hero"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetSwitch Surface Stone global"), calls.end());
}

TEST_F(SoundKitTest, EventsSetTheSwitchesAndStatesThatContainersFollow)
{
    const uint32_t surface = SoundKitNameID("Surface"), stone = SoundKitNameID("Stone");
    const uint32_t time = SoundKitNameID("Time"), day = SoundKitNameID("Day"), night = SoundKitNameID("Night");
    KitBank bank;
    bank.Sound(10, 100, PcmMedia(Constant(1000, 4800)));
    bank.Sound(11, 101, PcmMedia(Constant(3000, 4800)));
    SwitchItem steps;
    steps.id = 20;
    steps.groupID = surface;
    steps.defaultSwitch = SoundKitNameID("Grass");
    steps.children = {10, 11};
    steps.switches = {{steps.defaultSwitch, {10}}, {stone, {11}}};
    SwitchItem ambience = steps;
    ambience.id = 21;
    ambience.groupType = 1; // a state group
    ambience.groupID = time;
    ambience.defaultSwitch = day;
    ambience.switches = {{day, {10}}, {night, {11}}};
    bank.items.push_back(HierarchyItem(6, SwitchPayload(steps)));
    bank.items.push_back(HierarchyItem(6, SwitchPayload(ambience)));
    bank.Event("Play_Step", {Play(30, 20)});
    bank.Event("Play_Ambience", {Play(31, 21)});
    // Set switch (0x19): group, value, on the event's object; set state (0x12): group, value.
    bank.Event("Walk_On_Stone", {ActionItem{32, 0x1902, 0, 0, {}, {}, ByteWriter().U32(surface).U32(stone).Data()}, Play(33, 20)});
    bank.Event("Fall_Night", {ActionItem{34, 0x1204, 0, 0, {}, {}, ByteWriter().U32(time).U32(night).Data()}});
    Load("Syncs", bank);
    Ref<GameObject> hero = New<GameObject>(Str("hero"));
    Ref<GameObject> enemy = New<GameObject>(Str("enemy"));
    auto post = [](const char* event, const Ref<GameObject>& object) {
        AK::StopAll(AK::kAllGameObjects);
        AkSoundEngine::PostEvent(Str(event), object);
        return Level();
    };
    EXPECT_NEAR(post("Walk_On_Stone", hero), 3000.0f, 0.5f) << "the switch is set before the play runs";
    EXPECT_NEAR(post("Play_Step", hero), 3000.0f, 0.5f);
    EXPECT_NEAR(post("Play_Step", enemy), 1000.0f, 0.5f) << "on the event's object only";
    EXPECT_NEAR(post("Play_Ambience", enemy), 1000.0f, 0.5f);
    post("Fall_Night", hero);
    EXPECT_NEAR(post("Play_Ambience", enemy), 3000.0f, 0.5f) << "states hold for every object";
}

TEST_F(SoundKitTest, TheKitPlaysOnlyOnRegisteredObjectsAndKeepsTheirPositions)
{
    KitBank bank;
    bank.Sound(10, 100, PcmMedia(Constant(2000, 4800)));
    bank.Event("Play_Hum", {Play(30, 10)});
    Load("Hum", bank);
    Ref<GameObject> speaker = New<GameObject>(Str("speaker"));
    const uint64_t id = uint64_t(uint32_t(speaker->GetInstanceID()));
    EXPECT_EQ(AkSoundEngine::SetObjectPosition(speaker, {1, 2, 3}, {0, 0, 1}, {0, 1, 0}), AK::ResultInvalidId) << "not registered yet";
    EXPECT_EQ(AkSoundEngine::RegisterGameObj(speaker, Str("speaker")), AkSoundEngine::kSuccess);
    EXPECT_EQ(AkSoundEngine::SetObjectPosition(speaker, {1, 2, 3}, {0, 0, 1}, {0, 1, 0}), AkSoundEngine::kSuccess);
    AK::SoundPosition position;
    ASSERT_TRUE(AK::GetPosition(id, position));
    EXPECT_EQ(position.position.z, 3.0f);
    EXPECT_EQ(AkSoundEngine::UnregisterGameObj(speaker), AkSoundEngine::kSuccess);
    EXPECT_FALSE(AK::IsGameObjectRegistered(id));
    EXPECT_FALSE(AK::GetPosition(id, position)) << "the position went with the registration";
    EXPECT_EQ(AK::PostEvent(SoundKitNameID("Play_Hum"), id, 99), AK::ResultInvalidId);
    EXPECT_EQ(AK::VoiceCount(), 0u);
    // The game's post registers the object again before it posts.
    AkSoundEngine::PostEvent(Str("Play_Hum"), speaker);
    EXPECT_TRUE(AK::IsGameObjectRegistered(id));
    EXPECT_NEAR(Level(), 2000.0f, 0.5f);
}

TEST_F(SoundKitTest, AVolumeCurveFollowsTheScriptsGameParameterWhileItsVoicePlays)
{
    const uint32_t distance = SoundKitNameID("Distance");
    NodeBlock block;
    // 0 dB at distance 0, half the amplitude at 10 and beyond, linear between.
    block.curves = {CurveEntry{distance, 0, 0, 0, 1, 2, {0.0f, 0.0f, 4.0f, 10.0f, kHalfGainDecibels, 4.0f}}};
    KitBank bank;
    bank.Sound(10, 100, PcmMedia(Constant(8000, 48000)), block);
    bank.Event("Play_Engine", {Play(30, 10)});
    Load("Engine", bank);
    Ref<GameObject> car = New<GameObject>(Str("car"));
    AkSoundEngine::PostEvent(Str("Play_Engine"), car);
    EXPECT_NEAR(Level(), 8000.0f, 1.0f) << "without a value: the parameter's default, 0";
    AkSoundEngine::SetGameParameter(Str("Distance"), 10.0f);
    EXPECT_NEAR(Level(), 4000.0f, 1.0f) << "the playing voice follows";
    AkSoundEngine::SetGameParameter(Str("Distance"), 50.0f);
    EXPECT_NEAR(Level(), 4000.0f, 1.0f) << "beyond the last point";
    AkSoundEngine::SetGameParameter(Str("Distance"), 5.0f);
    EXPECT_NEAR(Level(), 8000.0f * std::pow(10.0f, kHalfGainDecibels / 40.0f), 2.0f);
    EXPECT_EQ(SoundTests::TakeCalls().back(), "SetRTPCValue Distance 5");
}

TEST_F(SoundKitTest, PauseSilencesResumeContinuesSeekJumpsAndSetVolumeScales)
{
    KitBank bank;
    bank.Sound(10, 100, PcmMedia(Ramp(4800)));
    bank.Event("Play", {Play(30, 10)});
    bank.Event("Pause", {PauseOrResume(31, 0x02, 10)});
    bank.Event("Resume", {PauseOrResume(32, 0x03, 10)});
    bank.Event("Seek_Half", {Seek(33, 10, true, 0.5f)});
    bank.Event("Seek_10ms", {Seek(34, 10, false, 10.0f)});
    bank.Event("Quieter", {Volume(35, 0x0A, 10, 0, kHalfGainDecibels)});
    bank.Event("Louder", {Volume(36, 0x0A, 10, 1, -kHalfGainDecibels)});
    bank.Event("Reset", {Volume(37, 0x0B, 10, 0, 0.0f)});
    Load("Tape", bank);
    Ref<GameObject> player = New<GameObject>(Str("player"));
    Ref<GameObject> other = New<GameObject>(Str("other"));
    AkSoundEngine::PostEvent(Str("Play"), player);
    EXPECT_EQ(Mix(10)[9] * 32768.0f, 9.0f);
    AkSoundEngine::PostEvent(Str("Pause"), other);
    EXPECT_EQ(Mix(1)[0] * 32768.0f, 10.0f) << "a pause on another object leaves this voice";
    AkSoundEngine::PostEvent(Str("Pause"), player);
    EXPECT_EQ(Mix(20), std::vector<float>(20, 0.0f));
    EXPECT_EQ(AK::VoiceCount(), 1u) << "a paused voice stays";
    AkSoundEngine::PostEvent(Str("Resume"), player);
    EXPECT_EQ(Level(), 11.0f) << "on from where it paused";
    AkSoundEngine::PostEvent(Str("Seek_Half"), player);
    EXPECT_EQ(Level(), 2400.0f);
    AkSoundEngine::PostEvent(Str("Seek_10ms"), player);
    EXPECT_EQ(Level(), 480.0f);
    AkSoundEngine::PostEvent(Str("Quieter"), player);
    EXPECT_NEAR(Level(), 481.0f / 2.0f, 0.05f);
    AkSoundEngine::PostEvent(Str("Louder"), player);
    EXPECT_NEAR(Level(), 482.0f, 0.05f) << "relative: back to 0 dB";
    AkSoundEngine::PostEvent(Str("Quieter"), player);
    AkSoundEngine::PostEvent(Str("Reset"), player);
    EXPECT_NEAR(Level(), 483.0f, 0.05f);
}

TEST_F(SoundKitTest, APauseOnABusReachesItsVoicesButItsExceptionsAndAGlobalScopeEveryObjects)
{
    BusItem bus;
    bus.id = 90;
    NodeBlock onBus;
    onBus.outputBus = 90;
    KitBank bank;
    bank.items.push_back(HierarchyItem(8, BusPayload(bus)));
    bank.Sound(10, 100, PcmMedia(Constant(1000, 4800)), onBus);
    bank.Sound(11, 101, PcmMedia(Constant(20000, 4800)), onBus);
    bank.Event("Play_Both", {Play(30, 10), Play(31, 11)});
    // Pause the bus on the event's object, except sound 11; then on every object.
    bank.Event("Pause_Bus", {ActionItem{32, 0x0202, 90, 1, {}, {}, ByteWriter().U8(4).U8(0).Packed(1).U32(11).U8(0).Data()}});
    bank.Event("Pause_All", {ActionItem{33, 0x0201, 90, 1, {}, {}, ByteWriter().U8(4).U8(0).Packed(0).Data()}});
    Load("Buses", bank);
    Ref<GameObject> left = New<GameObject>(Str("left"));
    Ref<GameObject> right = New<GameObject>(Str("right"));
    AkSoundEngine::PostEvent(Str("Play_Both"), left);
    AkSoundEngine::PostEvent(Str("Play_Both"), right);
    EXPECT_NEAR(Level(), 2 * 21000.0f, 1.0f);
    AkSoundEngine::PostEvent(Str("Pause_Bus"), left);
    EXPECT_NEAR(Level(), 21000.0f + 20000.0f, 1.0f) << "the left object's sound 10 only";
    AkSoundEngine::PostEvent(Str("Pause_All"), left);
    EXPECT_EQ(Level(), 0.0f);
    EXPECT_EQ(AK::VoiceCount(), 4u);
}

// Vorbis and IMA ADPCM media of a 0.2 s tone at half scale: what the mix holds of each.
TEST_F(SoundKitTest, VorbisAndImaAdpcmBanksAreHeardInTheMix)
{
    const std::vector<float> tone = MakeTone(440.0, 0.5, 0.2, 48000, 1);
    KitBank bank;
    bank.Sound(10, 100, VorbisMedia(tone, 1, 48000));
    bank.Sound(11, 101, ImaAdpcmMedia(tone, 1, 48000, 512));
    bank.Event("Play_Vorbis", {Play(30, 10)});
    bank.Event("Play_Adpcm", {Play(31, 11)});
    Load("Tones", bank);
    Ref<GameObject> source = New<GameObject>(Str("source"));
    for (const char* event : {"Play_Vorbis", "Play_Adpcm"})
    {
        AkSoundEngine::PostEvent(Str(event), source);
        ASSERT_EQ(AK::VoiceCount(), 1u) << event;
        const std::vector<float> mix = Mix(9600);
        double error = 0.0, energy = 0.0;
        for (size_t i = 0; i < mix.size(); ++i)
        {
            error += (mix[i] - tone[i]) * (mix[i] - tone[i]);
            energy += tone[i] * tone[i];
        }
        EXPECT_LT(error / energy, 0.01) << event << ": the tone, not noise";
        EXPECT_EQ(Mix(16), std::vector<float>(16, 0.0f)) << event << ": it ends with its frames";
        EXPECT_EQ(AK::VoiceCount(), 0u);
    }
}

TEST_F(SoundKitTest, MediaWithoutADecoderOrDamagedStartNoVoiceAndAreLoggedOnce)
{
    ByteWriter opusFormat;
    opusFormat.U16(0x3040).U16(1).U32(48000).U32(0).U16(0).U16(0).U16(6).U16(0).U32(0x4101).U32(100);
    // Noise spreads the stream over several pages; the last one is damaged.
    std::vector<float> noisy = MakeTone(440.0, 0.5, 2.0, 48000, 1);
    uint32_t seed = 1;
    for (float& sample : noisy)
        sample += 0.3f * (float((seed = seed * 1664525u + 1013904223u) >> 8) / float(1 << 24) - 0.5f);
    std::vector<uint8_t> vorbis = VorbisMedia(noisy, 1, 48000);
    const std::string bytes(vorbis.begin(), vorbis.end());
    ASSERT_GT(bytes.rfind("OggS"), bytes.find("OggS", bytes.find("OggS") + 4)) << "more than the header pages";
    std::fill(vorbis.begin() + std::ptrdiff_t(bytes.rfind("OggS")) + 30, vorbis.end(), uint8_t(0x55));
    std::vector<uint8_t> adpcm = ImaAdpcmMedia(MakeTone(440.0, 0.5, 0.05, 48000, 1), 1, 48000, 512);
    adpcm[adpcm.size() - 512 + 2] = 200; // the last block's step index
    KitBank bank;
    bank.Sound(10, 100, RiffMediaWriter().Chunk("fmt ", opusFormat.Data()).Data(std::vector<uint8_t>(64, 1)).Bytes());
    bank.Sound(11, 101, RiffMediaWriter().Format(0xFFFF, 1, 0x4101, 10).Data(OggStub(64)).Bytes());
    bank.Sound(12, 102, adpcm);
    bank.Sound(13, 103, vorbis);
    for (uint32_t i = 0; i < 4; ++i)
        bank.Event(("Play_" + std::to_string(i)).c_str(), {Play(30 + i, 10 + i)});
    Load("Broken", bank);
    Ref<GameObject> source = New<GameObject>(Str("source"));
    LogCapture log;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 3; ++i)
        {
            AkSoundEngine::PostEvent(Str(("Play_" + std::to_string(i)).c_str()), source);
            EXPECT_EQ(AK::VoiceCount(), 0u) << i;
        }
    EXPECT_TRUE(log.HasMessage("Sound kit: media 100 cannot play: the kit has no decoder for its format 0x3040"));
    EXPECT_TRUE(log.HasMessage("Sound kit: media 101 cannot play: it holds no Vorbis stream"));
    EXPECT_TRUE(log.HasMessage("Sound kit: media 102 cannot play: an IMA ADPCM block has a step index above 88"));
    EXPECT_EQ(log.Count(), 3u) << "once per media";
    // A stream whose last page is damaged plays what decodes before it.
    AkSoundEngine::PostEvent(Str("Play_3"), source);
    ASSERT_EQ(AK::VoiceCount(), 1u);
    const std::vector<float> mix = Mix(4800);
    EXPECT_GT(*std::max_element(mix.begin(), mix.end()), 0.4f);
}

TEST_F(SoundKitTest, BanksAreFoundInsideLoadedFilePackagesAndMissingPackagesOrPathsAreLogged)
{
    KitBank bank;
    bank.Sound(10, 100, PcmMedia(Constant(1500, 4800)));
    bank.Event("Play_Packed", {Play(30, 10)});
    const fs::path packs = folder / "packs";
    fs::create_directories(packs);
    const std::vector<uint8_t> package = PackageWriter().Language("English(US)", 1).Bank(SoundKitNameID("Packed"), 0, bank.Bytes("Packed")).Write();
    std::ofstream(packs / "Sounds.pck", std::ios::binary).write(reinterpret_cast<const char*>(package.data()), std::streamsize(package.size()));
    uint32_t bankID = 0;
    EXPECT_NE(AkSoundEngine::LoadBank(Str("Packed"), bankID), AkSoundEngine::kSuccess) << "no loose file and no package yet";
    LogCapture log;
    uint32_t packageID = 0;
    EXPECT_EQ(AkSoundEngine::LoadFilePackage(Str("Sounds.pck"), packageID), AK::ResultFail) << "not in any base path yet";
    EXPECT_EQ(AkSoundEngine::AddBasePath(Str((folder / "none").string().c_str())), AK::ResultFail);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Sound kit: file package \"Sounds.pck\" could not be loaded (result 2)",
                                                        "Sound kit: base path \"" + (folder / "none").string() + "\" is not a folder (result 2)"}));
    ASSERT_EQ(AkSoundEngine::AddBasePath(Str(packs.string().c_str())), AkSoundEngine::kSuccess);
    ASSERT_EQ(AkSoundEngine::LoadFilePackage(Str("Sounds.pck"), packageID), AkSoundEngine::kSuccess);
    EXPECT_NE(packageID, 0u);
    ASSERT_EQ(AkSoundEngine::LoadBank(Str("Packed"), bankID), AkSoundEngine::kSuccess);
    loaded.push_back("Packed");
    Ref<GameObject> source = New<GameObject>(Str("source"));
    AkSoundEngine::PostEvent(Str("Play_Packed"), source);
    EXPECT_NEAR(Level(), 1500.0f, 0.5f);
    EXPECT_EQ(AkSoundEngine::UnloadAllFilePackages(), AkSoundEngine::kSuccess);
    AkSoundEngine::UnloadBank(Str("Packed"));
    loaded.clear();
    EXPECT_NE(AkSoundEngine::LoadBank(Str("Packed"), bankID), AkSoundEngine::kSuccess) << "the package went";
}
} // namespace
