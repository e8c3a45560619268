// A stored audio mixer: the first byte picks the binary form or a type tree (FuzzStoredObject.h),
// the rest is the mixer's bytes. A definition that holds together gets a runtime on the sound
// kit stand-in, which is updated through a fade into each snapshot and released.
#include <cstdlib>
#include "engine/audio/AudioMixer.h"
#include "engine/core/logging/LogCapture.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzStoredObject.h"
#include "fuzz/FuzzSupport.h"
#include "platform/linux/fmod/FMODStandIn.h"

namespace
{
FMOD::System* s_System = nullptr;
TypeTree g_Trees[4];

void RegisterMixerClasses()
{
    AudioMixer::RegisterClass("Audio");
    AudioMixerGroup::RegisterClass("Audio");
    AudioMixerSnapshot::RegisterClass("Audio");
}

// Two groups, the child's volume at 0 dB in the first snapshot and -20 dB in the second.
void WriteSeeds()
{
    AudioMixer& mixer = *NewObject<AudioMixer>();
    MixerConstant& constant = mixer.m_MixerConstant;
    constant.groups.push_back(MixerGroupConstant{0, 0, -1, false, false, false});
    constant.groups.push_back(MixerGroupConstant{0, 1, -1, false, false, false});
    constant.groupGUIDs.push_back(MixerGuidConstant{{1, 0, 0, 0}});
    constant.groupGUIDs.push_back(MixerGuidConstant{{2, 0, 0, 0}});
    constant.groupNames.push_back("Master");
    constant.groupNames.push_back("Music");
    constant.snapshots.resize_initialized(2);
    constant.snapshots[0].values.push_back(0.0f);
    constant.snapshots[0].values.push_back(0.0f);
    constant.snapshots[1].values.push_back(0.0f);
    constant.snapshots[1].values.push_back(-20.0f);
    constant.snapshots[1].transitionType = 1;
    mixer.m_StartTransitionTime = 0.5f;
    WriteObjectFuzzSeed("two-groups", 0, mixer);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    StartFuzzObjectModel(&RegisterMixerClasses);
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    const int16_t versions[4] = {1, 1, 1, 1};
    BuildFuzzTypeTrees<AudioMixer>(g_Trees, versions);
    fmodstandin::GetHostSettings().captureLimitFrames = 0;
    FMOD::System_Create(&s_System);
    s_System->init(8, 0, nullptr);
    KeepCurrentObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    LogCapture quiet;
    AudioMixer* mixer = ReadFuzzStoredObject<AudioMixer>(data, size, g_Trees);
    const MixerDefinition* definition = mixer->GetDefinition();
    if (definition != nullptr && IsValidMixerDefinition(*definition))
    {
        if (MixerRuntime* runtime = CreateMixerRuntime(*definition, s_System, mixer->m_Allocator, 0, mixer->m_EnableSuspend))
        {
            for (int32_t snapshot = 0; snapshot < int32_t(definition->snapshots.size()) && snapshot < 4; ++snapshot)
            {
                TransitionMixerToSnapshot(*runtime, snapshot, 0.05f);
                UpdateMixerRuntime(*runtime, s_System, 0.02f, 0.0f);
                fmodstandin::AsImpl(s_System).Mix(256);
                UpdateMixerRuntime(*runtime, s_System, 0.04f, 0.0f);
            }
            DestroyMixerRuntime(runtime, *definition, s_System, mixer->m_Allocator);
        }
    }
    DestroyAllObjects();
    return 0;
}
