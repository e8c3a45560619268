#include "game/presentation/screens/VisualClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/screens/LocalizedText.h"
#include "game/framework/utils/PolygonTriangulator.h"
#include "game/world/shapes/SpriteStripBuilder.h"
#include "game/presentation/screens/SubtitleDisplay.h"
#include "game/presentation/screens/TextMeshLayout.h"
#include "game/world/elements/AutoRunElement.h"
#include "game/world/pieces/SpawnedPickup.h"
#include "game/world/elements/PickupSpawner.h"
#include "game/world/effects/ColorFadeGroup.h"
#include "game/world/decoration/SectionStreamer.h"
#include "game/world/decoration/StripSpritePieces.h"

void RegisterVisualClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(TextMeshLayout);
    REDER_ASSEMBLY_CLASS(LocalizedText);
    REDER_ASSEMBLY_CLASS(LocalizedTextMesh);
    REDER_ASSEMBLY_CLASS(InterfaceReference);
    REDER_ASSEMBLY_CLASS(PolygonTriangulator);
    REDER_ASSEMBLY_CLASS(SubtitleEntry);
    REDER_ASSEMBLY_CLASS(SubtitleTrack);
    REDER_ASSEMBLY_CLASS(SubtitlePlayer);
    REDER_ASSEMBLY_CLASS(SubtitleDisplay);
    REDER_ASSEMBLY_CLASS(ColorTarget);
    REDER_ASSEMBLY_CLASS(SpriteColorTarget);
    REDER_ASSEMBLY_CLASS(TextColorTarget);
    REDER_ASSEMBLY_CLASS(ColorFadeGroup);
    REDER_ASSEMBLY_CLASS(SectionSet);
    REDER_ASSEMBLY_CLASS(SectionSize);
    REDER_ASSEMBLY_CLASS(SectionTracker);
    REDER_ASSEMBLY_CLASS(SectionStreamer);
    REDER_ASSEMBLY_CLASS(AutoRunElement);
    REDER_ASSEMBLY_CLASS(WaveSettings);
    REDER_ASSEMBLY_CLASS(WavingStrip);
    REDER_ASSEMBLY_CLASS(CurtainStrip);
    REDER_ASSEMBLY_CLASS(PickupSpawnEntry);
    REDER_ASSEMBLY_CLASS(PickupSpawnCache);
    REDER_ASSEMBLY_CLASS(HeartTouch);
    REDER_ASSEMBLY_CLASS(PowerUpTouch);
    REDER_ASSEMBLY_CLASS(PickupSpawner);
    REDER_ASSEMBLY_CLASS(SpawnedPickup);
    REDER_ASSEMBLY_CLASS(PickupRewardRemover);
    REDER_ASSEMBLY_CLASS(StripLayout);
    REDER_ASSEMBLY_CLASS(SpriteStripBuilder);
}
