#include <cstring>
#include "engine/audio/tests/AudioFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/textures/tests/StoredFormSupport.h"

using namespace fmodstandin;

namespace
{
// The settings as version 1 stored them (no requested buffer length).
struct AudioSettingsVersion1
{
    float volume = 0.5f, rolloff = 1.0f, doppler = 1.0f;
    int32_t speakerMode = 2, sampleRate = 0, dspBufferSize = 512, virtualVoices = 64, realVoices = 16;
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(rolloff, "Rolloff Scale");
        transfer.Transfer(doppler, "Doppler Factor");
        transfer.Transfer(speakerMode, "Default Speaker Mode");
        transfer.Transfer(sampleRate, "m_SampleRate");
        transfer.Transfer(dspBufferSize, "m_DSPBufferSize");
        transfer.Transfer(virtualVoices, "m_VirtualVoiceCount");
        transfer.Transfer(realVoices, "m_RealVoiceCount");
    }
};

size_t CountWarnings(const LogCapture& capture)
{
    size_t warnings = 0;
    for (const CapturedLogRecord& record : capture.Records())
        warnings += (record.mode & kScriptingWarning) != 0 ? 1 : 0;
    return warnings;
}
} // namespace

TEST_F(AudioTest, FailingKitCallsAreReportedInOneForm)
{
    LogCapture capture;
    CheckFMODResult(FMOD_ERR_INVALID_HANDLE, "Modules/Audio/Public/AudioManager", 10, "m_FMODSystem->getVersion(&version)");
    CheckFMODResult(96, "F", 11, "a()");
    CheckFMODResult(-1, "F", 12, "b()");
    CheckFMODResult(FMOD_OK, "F", 13, "c()");
    std::vector<CapturedLogRecord> records = capture.Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].message, "Modules/Audio/Public/AudioManager(10) : Error executing m_FMODSystem->getVersion(&version) (An invalid object handle was used.)");
    EXPECT_EQ(records[1].message, "F(11) : Error executing a() (Unknown error.)");
    EXPECT_EQ(records[2].message, "F(12) : Error executing b() (Unknown error.)");
    EXPECT_EQ(records[0].line, 15);
    EXPECT_EQ(records[0].mode & kError, kError);

    EXPECT_FALSE(manager->ValidateFMODResult(FMOD_ERR_FORMAT, "FMOD failed to do it ... "));
    EXPECT_EQ(manager->m_LastError, FMOD_ERR_FORMAT);
    EXPECT_EQ(capture.Records().back().line, 539);
    EXPECT_EQ(capture.Records().back().message, std::string("FMOD failed to do it ... : \"") + FMOD_ErrorString(FMOD_ERR_FORMAT) + "\" (25)");
}

TEST_F(AudioTest, DisabledAudioMakesNoKitCall)
{
    std::vector<std::string> trace;
    SetCallTrace(&trace);
    manager->m_DisableAudio = true;
    manager->AwakeAfterLoad(kAwakeAfterLoad);
    manager->Update();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(manager->GetFMODSystem(), nullptr);
    EXPECT_EQ(manager->GetDSPClock(), 0u);
}

TEST_F(AudioTest, StartUpBuildsTheGroupTreeAndTheMasterUnit)
{
    LogCapture capture;
    StartAudio();
    EXPECT_EQ(capture.Count(), 0u) << capture.ConsoleText();
    FMOD::ChannelGroup* parent = nullptr;
    manager->GetChannelGroup_FX_UseVol()->getParentGroup(&parent);
    EXPECT_EQ(parent, manager->GetChannelGroup_FX_IgnoreVol());
    manager->GetChannelGroup_NoFX_IgnoreVol()->getParentGroup(&parent);
    EXPECT_EQ(parent, manager->GetChannelGroup_FMODMaster());
    char name[32];
    manager->GetChannelGroup_NoFX_UseVol()->getName(name, sizeof(name));
    EXPECT_STREQ(name, "NoFX_UseVol");
    // The reverb unit now feeds the unit two inputs below the master's head, after "MasterDSP".
    FMOD::DSP* head = nullptr;
    FMOD::DSP* below = nullptr;
    FMOD::DSP* target = nullptr;
    manager->GetChannelGroup_FMODMaster()->getDSPHead(&head);
    head->getInput(0, &below, nullptr);
    EXPECT_EQ(below, manager->GetMasterDSP());
    below->getInput(0, &target, nullptr);
    bool reverbFound = false;
    int inputs = 0;
    target->getNumInputs(&inputs);
    for (int i = 0; i < inputs; ++i)
    {
        FMOD::DSP* input = nullptr;
        target->getInput(i, &input, nullptr);
        input->getInfo(name, nullptr, nullptr, nullptr, nullptr);
        reverbFound = reverbFound || strcmp(name, "SFX Reverb") == 0;
    }
    EXPECT_TRUE(reverbFound);
    // "MasterDSP" keeps the shared clock with the kit's.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(GetGlobalAudioState().dspClock, manager->GetDSPClock());
    EXPECT_EQ(manager->GetDSPClock(), 4u * 800u);
    EXPECT_EQ(manager->GetOutputSampleRate(), 48000);
    EXPECT_EQ(manager->GetDSPBufferLength(), 1024);
    EXPECT_EQ(manager->m_DSPBufferSize, 1024);
    EXPECT_EQ(s_ManagerUpdates, 3);
    // Without player settings: the ambient category, mixing with other audio.
    uint32_t category = 0;
    memcpy(&category, Kit().sessionData, 4);
    EXPECT_EQ(category, 1u);
    EXPECT_EQ(Kit().sessionData[5], 1);
}

TEST_F(AudioTest, WithoutADriverBatchModeFallsBackToNoSound)
{
    GetHostSettings().driverCount = 0;
    LogCapture capture;
    StartAudio();
    EXPECT_NE(capture.ConsoleText().find("FMOD initialized on nosound output\n"), std::string::npos);
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_UNKNOWN;
    manager->GetFMODSystem()->getOutput(&output);
    EXPECT_EQ(output, FMOD_OUTPUTTYPE_NOSOUND);
    EXPECT_FALSE(manager->m_RunningOnEmulatedOutput);

    // Nothing at all: audio is off for the rest of the run.
    manager->CleanupBeforeDestroy();
    InjectResult("System::init", FMOD_ERR_OUTPUT_INIT, 3);
    manager->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_TRUE(capture.HasMessage("Unable to initalize any audio device (even FMOD nosound device), please check your audio drivers and/or hardware for malfunction"));
    EXPECT_TRUE(manager->IsAudioDisabled());
    EXPECT_EQ(manager->GetFMODSystem(), nullptr);
}

TEST_F(AudioTest, SampleRateZeroKeepsTheKitsRateWithoutAWarning)
{
    LogCapture capture;
    manager->m_SampleRate = 0;
    StartAudio();
    EXPECT_EQ(CountWarnings(capture), 0u);
    EXPECT_EQ(Kit().sampleRate, 48000);

    // A refused custom rate falls back to the kit's own with one warning.
    manager->CleanupBeforeDestroy();
    manager->m_SampleRate = 96000;
    InjectResult("System::setSoftwareFormat", FMOD_ERR_INVALID_PARAM, 1);
    manager->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_TRUE(capture.HasMessage("FMOD failed to set the software format to the custom sample rate 96000, trying software fallback rate 48000"));
    EXPECT_EQ(Kit().sampleRate, 48000);
}

TEST_F(AudioTest, SpeakerModesAreCappedByTheDriverExceptMatrixSurround)
{
    manager->m_DefaultSpeakerMode = 6;
    StartAudio();
    EXPECT_EQ(Kit().speakerMode, FMOD_SPEAKERMODE_STEREO);
    EXPECT_EQ(manager->m_AppliedSpeakerMode, 6);
    // The next awake sees nothing changed: no restart.
    std::vector<std::string> trace;
    SetCallTrace(&trace);
    manager->AwakeAfterLoad(kAwakeAfterLoad);
    SetCallTrace(nullptr);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "System::close"), 0);

    manager->CleanupBeforeDestroy();
    manager->m_DefaultSpeakerMode = 7;
    manager->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(Kit().speakerMode, FMOD_SPEAKERMODE_SRS5_1_MATRIX);

    // A refused mode falls back to stereo and keeps the applied mode.
    manager->CleanupBeforeDestroy();
    manager->m_DefaultSpeakerMode = 5;
    GetHostSettings().driverSpeakerMode = FMOD_SPEAKERMODE_7POINT1;
    InjectResult("System::setSpeakerMode", FMOD_ERR_INVALID_SPEAKER, 1);
    LogCapture capture;
    manager->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_TRUE(capture.HasMessage("FMOD could not set speaker mode to the one specified in the project settings (5). Falling back to stereo."));
    EXPECT_EQ(Kit().speakerMode, FMOD_SPEAKERMODE_STEREO);
    EXPECT_EQ(manager->m_AppliedSpeakerMode, 5);
}

TEST_F(AudioTest, SettingsReadAndClamp)
{
    AudioSettingsVersion1 old;
    ReadThroughStoredTree(old, *manager, "AudioManager");
    EXPECT_EQ(manager->m_RequestedDSPBufferSize, 512);
    EXPECT_EQ(manager->m_DSPBufferSize, 512);
    EXPECT_EQ(manager->m_Volume, 0.5f);

    manager->m_SpatializerPlugin = "Spatial";
    manager->m_DisableAudio = true;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(*manager, bytes, 0));
    AudioManager* copy = NewObject<AudioManager>();
    ASSERT_TRUE(ReadObjectFromBytes(*copy, bytes, 0));
    EXPECT_EQ(copy->m_SpatializerPlugin, "Spatial");
    EXPECT_TRUE(copy->m_DisableAudio);
    EXPECT_EQ(copy->m_RequestedDSPBufferSize, 512);

    manager->m_Volume = 1.5f;
    manager->m_RealVoiceCount = 0;
    manager->m_VirtualVoiceCount = 5000;
    manager->m_RolloffScale = -2.0f;
    manager->m_DefaultSpeakerMode = 9;
    manager->CheckConsistency();
    EXPECT_EQ(manager->m_Volume, 1.0f);
    EXPECT_EQ(manager->m_RealVoiceCount, 1);
    EXPECT_EQ(manager->m_VirtualVoiceCount, 4095);
    EXPECT_EQ(manager->m_RolloffScale, 0.0f);
    EXPECT_EQ(manager->m_DefaultSpeakerMode, 7);
}

TEST_F(AudioTest, AThirdNestedAnnouncementIsRefused)
{
    StartAudio();
    // Every announcement restarts the kit, which announces again.
    s_OnAnnouncement = [](AudioManager& audio) { audio.ReloadFMOD(nullptr); };
    LogCapture capture;
    manager->m_ConfigurationChanged = true;
    manager->DispatchConfigurationChanged();
    EXPECT_EQ(s_ConfigurationAnnouncements, 2);
    EXPECT_TRUE(capture.HasMessage("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been aborted after two recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in response to device changes."));
    EXPECT_EQ(manager->m_ConfigurationChangedDepth, 0);
    EXPECT_NE(manager->GetFMODSystem(), nullptr);
}

TEST_F(AudioTest, ADeviceListChangeReselectsTheDeviceAndAnnouncesIt)
{
    StartAudio();
    Kit().SimulateDeviceListChanged();
    Frame();
    EXPECT_EQ(s_ConfigurationAnnouncements, 1);
    // A device that cannot be selected resets the kit in the same update (the callback runs
    // inside the kit's update, the reset right after it).
    InjectResult("System::setDriver", FMOD_ERR_OUTPUT_INIT, 1);
    LogCapture capture;
    Kit().SimulateDeviceListChanged();
    Frame();
    EXPECT_TRUE(capture.HasMessage("Default audio device was changed, but the audio system failed to initialize it. Attempting to reset sound system."));
    EXPECT_FALSE(manager->m_ResetRequested);
    EXPECT_EQ(s_ConfigurationAnnouncements, 2);
    EXPECT_NE(manager->GetSoundManager(), nullptr);
}

TEST_F(AudioTest, StoredPathsOpenOnlyThroughThePlayersFiles)
{
    manager->AwakeAfterLoad(kAwakeAfterLoad);
    ASSERT_NE(manager->GetSoundManager(), nullptr);
    for (const char* path : {"/etc/hostname", "../outside.wav", "Data/../../outside.wav"})
    {
        LogCapture capture;
        StreamedResource resource;
        resource.m_Source = path;
        SoundHandle handle = manager->GetSoundManager()->GetHandle(resource, -1, FMOD_LOOP_OFF, 0, nullptr, false);
        EXPECT_TRUE(handle.IsNull()) << path;
        EXPECT_TRUE(capture.HasMessage(std::string("Audio: refused to open \"") + path + "\": sound data is read only through the player's files.")) << path;
    }
}

// A restart of the kit takes every clip's sound down with it and opens it again.
TEST_F(AudioTest, ARestartedKitReopensEveryClipsSound)
{
    StartAudio();
    AudioClip& clip = MakeClip();
    ASSERT_TRUE(clip.Reload());
    manager->ReloadFMOD(nullptr);
    ASSERT_NE(manager->GetFMODSystem(), nullptr);
    ASSERT_NE(clip.GetSound().GetInstance(), nullptr) << "opened again, not at its next play";
    EXPECT_EQ(clip.GetSound().GetLoadState(), SoundHandleAPI::kLoadStateLoaded);
}
