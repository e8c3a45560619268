#include "game/services/audio/AudioClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/audio/AudioClipTable.h"
#include "game/services/audio/AudioClipTableContents.h"
#include "game/services/audio/RandomSoundPlayer.h"
#include "game/services/audio/SoundKit.h"
#include "game/services/audio/SoundObjectTracker.h"
#include "game/services/audio/VisibilitySound.h"

void RegisterAudioClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(ClipSlot);
    REDER_ASSEMBLY_CLASS(ClipFolder);
    REDER_ASSEMBLY_CLASS(AudioClipTable);
    REDER_ASSEMBLY_CLASS(AudioClipTableContents);
    REDER_ASSEMBLY_CLASS(RandomSoundPlayer);
    REDER_ASSEMBLY_CLASS(AkSoundEngine);
    REDER_ASSEMBLY_CLASS(SoundKitObject);
    REDER_ASSEMBLY_CLASS(AkBankManager);
    REDER_ASSEMBLY_CLASS(VisibilitySound);
    REDER_ASSEMBLY_CLASS(SoundPose);
    REDER_ASSEMBLY_CLASS(SoundObjectTracker);
    REDER_ASSEMBLY_CLASS(RandomSoundEntry);
}
