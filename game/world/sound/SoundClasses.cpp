#include "game/world/sound/SoundClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/sound/ClipLoader.h"
#include "game/world/sound/CueSoundPlayer.h"
#include "game/world/sound/GroundSound.h"
#include "game/world/sound/SoundBankManager.h"
#include "game/world/sound/SoundBankSet.h"
#include "game/world/sound/SoundEventComponents.h"
#include "game/world/sound/SoundEventElement.h"
#include "game/world/sound/SoundParameterElement.h"
#include "game/world/sound/SoundRegionElement.h"

void RegisterSoundClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(ClipLoader);
    REDER_ASSEMBLY_CLASS(PendingClip);
    REDER_ASSEMBLY_CLASS(SoundRegionElement);
    REDER_ASSEMBLY_CLASS(SoundEventPlayer);
    REDER_ASSEMBLY_CLASS(IndexedSoundEvent);
    REDER_ASSEMBLY_CLASS(ImpactSound);
    REDER_ASSEMBLY_CLASS(StateSound);
    REDER_ASSEMBLY_CLASS(SoundParameterElement);
    REDER_ASSEMBLY_CLASS(SoundBankEntry);
    REDER_ASSEMBLY_CLASS(SoundBankBucket);
    REDER_ASSEMBLY_CLASS(SoundBankSet);
    REDER_ASSEMBLY_CLASS(SoundBankName);
    REDER_ASSEMBLY_CLASS(SoundBankManager);
    REDER_ASSEMBLY_CLASS(SoundRegionEntry);
    REDER_ASSEMBLY_CLASS(ISurfaceProvider);
    REDER_ASSEMBLY_CLASS(GroundSound);
    REDER_ASSEMBLY_CLASS(CueSoundPlayer);
    REDER_ASSEMBLY_VALUE_TYPE(SoundEventEntry);
    REDER_ASSEMBLY_CLASS(SoundEventElement);
}
