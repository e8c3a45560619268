#include "game/world/video/VideoClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/video/FullScreenVideoBinding.h"
#include "game/world/video/FullScreenVideoCanvas.h"
#include "game/world/video/IntroVideo.h"
#include "game/world/video/InvisibleGraphic.h"
#include "game/world/video/SubtitleDisplay.h"
#include "game/world/video/VideoOverlayBridge.h"
#include "game/world/video/VideoVariantChooser.h"
#include "game/world/video/WorldVideo.h"

void RegisterVideoClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(VideoVariantChooser);
    REDER_ASSEMBLY_CLASS(InvisibleGraphic);
    REDER_ASSEMBLY_CLASS(IntroVideo);
    REDER_ASSEMBLY_CLASS(VideoSkipFunction);
    REDER_ASSEMBLY_CLASS(WorldVideo);
    REDER_ASSEMBLY_CLASS(WorldVideoTask);
    REDER_ASSEMBLY_CLASS(SubtitleEntry);
    REDER_ASSEMBLY_CLASS(SubtitleTrack);
    REDER_ASSEMBLY_CLASS(SubtitlePlayer);
    REDER_ASSEMBLY_CLASS(SubtitleDisplay);
    REDER_ASSEMBLY_CLASS(VideoPlayOptions);
    REDER_ASSEMBLY_CLASS(VideoAttempt);
    REDER_ASSEMBLY_CLASS(FullScreenVideoBinding);
    REDER_ASSEMBLY_CLASS(VideoOverlayBridge);
    REDER_ASSEMBLY_CLASS(SkipHandle);
    REDER_ASSEMBLY_CLASS(SkipButtonFader);
    REDER_ASSEMBLY_CLASS(FullScreenVideoCanvas);
}
