// A fresh object model with an audio manager in slot 3 on the kit stand-in (no real output),
// files kept in memory for the kit, and counting managed announcements.
#pragma once
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "engine/audio/AudioManager.h"
#include "engine/audio/SampleClip.h"
#include "engine/audio/sound/SoundManager.h"
#include "platform/linux/fmod/FMODStandIn.h"

class AudioClip;

// A 16-bit PCM WAV image.
std::vector<uint8_t> MakeTestWav(uint32_t frames, int channels, int rate, int16_t value = 8000);

class AudioTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Fixtures that add classes: before the type registry is built, and before the message
    // support matrix is.
    virtual void RegisterMoreClasses() {}
    virtual void RegisterMoreMessageHandlers() {}

    // Awakes the manager, which starts the kit.
    void StartAudio();
    fmodstandin::SystemImpl& Kit() { return fmodstandin::AsImpl(manager->GetFMODSystem()); }
    SoundManager& Sounds() { return *manager->GetSoundManager(); }
    // Serves name from memory through the kit's file hooks (replacing the engine's).
    void AddFile(const std::string& name, std::vector<uint8_t> bytes);
    // One frame: the manager's update (which mixes one host step), then the sound manager's.
    void Frame();
    StreamedResource Resource(const std::string& name) const;
    // A clip of a bank in memory: one second of a 440 Hz tone, 48 kHz stereo.
    AudioClip& MakeClip(int32_t compressionFormat = 0, int32_t loadType = SampleClip::kDecompressOnLoad);
    // An enabled source on a new GameObject "Speaker".
    AudioSource& MakeSource(bool playOnAwake = false);

    AudioManager* manager = nullptr;

public:
    static std::map<std::string, std::vector<uint8_t>> s_Files;
    static int s_ConfigurationAnnouncements;
    static int s_ManagerUpdates;
    static void (*s_OnAnnouncement)(AudioManager&);
};
