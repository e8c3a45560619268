#include "game/components/VisualClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/components/LocalizedText.h"
#include "game/components/PolygonTriangulator.h"
#include "game/components/SubtitleDisplay.h"
#include "game/components/TextMeshLayout.h"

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
}
