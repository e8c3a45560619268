#include "game/sample/GameAssembly.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/sample/AnimProbe.h"
#include "game/sample/CanvasQuad.h"
#include "game/sample/CrateReporter.h"
#include "game/sample/DropWatcher.h"
#include "game/sample/DropWatcher3D.h"
#include "game/sample/ProbeReporter.h"
#include "game/sample/StreamingProbe.h"
#include "game/sample/PrefabPlacer.h"
#include "game/sample/ResourceReporter.h"
#include "game/sample/LocalisationProbe.h"
#include "game/sample/TileSetProbe.h"
#include "game/sample/SceneSwitcher.h"
#include "game/sample/WebFetch.h"
#include "game/assembly/GameAssembly.h"
#include "game/sample/LevelReporter.h"
#include "game/sample/MenuWatcher.h"
#include "game/sample/WorldWatcher.h"
#include "game/sample/RecordWatcher.h"
#include "game/sample/SampleDirector.h"
#include "game/sample/RopeReporter.h"
#include "game/sample/ShapeReporter.h"
#include "game/sample/StillAnimStatePlayer.h"
#include "game/sample/GuiProbe.h"
#include "game/sample/PoseReporter.h"
#include "game/sample/SkeletonReporter.h"
#include "game/sample/BankProbe.h"
#include "game/sample/CutsceneProbe.h"
#include "game/sample/CanvasCutsceneProbe.h"
#include "game/sample/SocialProbe.h"
#include "game/sample/TouchProbe.h"
#include "game/sample/ClickReporter.h"
#include "game/sample/CreatureTrace.h"
#include "game/sample/EffectTrace.h"
#include "game/sample/LevelTrace.h"
#include "game/sample/AnimatorDriver.h"
#include "game/sample/ParticleWatcher.h"
#include "game/sample/SequenceProbe.h"
#include "game/sample/VideoWatcher.h"

REDER_ASSEMBLY_BEGIN(RegisterGameSampleAssembly)
    RegisterGameAssembly(assembly); // one assembly: the game's classes, then the sample's scripts
    REDER_ASSEMBLY_CLASS(SceneSwitcher);
    REDER_ASSEMBLY_CLASS(DropWatcher);
    REDER_ASSEMBLY_CLASS(DropWatcher3D);
    REDER_ASSEMBLY_CLASS(CrateReporter);
    REDER_ASSEMBLY_CLASS(PrefabPlacer);
    REDER_ASSEMBLY_CLASS(ResourceReporter);
    REDER_ASSEMBLY_CLASS(LocalisationProbe);
    REDER_ASSEMBLY_CLASS(TileSetProbe);
    REDER_ASSEMBLY_CLASS(CanvasQuad);
    REDER_ASSEMBLY_CLASS(WebFetch);
    REDER_ASSEMBLY_CLASS(AnimProbe);
    REDER_ASSEMBLY_CLASS(StillAnimStatePlayer);
    REDER_ASSEMBLY_CLASS(LevelReporter);
    REDER_ASSEMBLY_CLASS(MenuWatcher);
    REDER_ASSEMBLY_CLASS(WorldWatcher);
    REDER_ASSEMBLY_CLASS(RecordWatcher);
    REDER_ASSEMBLY_CLASS(SampleDirector);
    REDER_ASSEMBLY_CLASS(RopeReporter);
    REDER_ASSEMBLY_CLASS(ShapeReporter);
    REDER_ASSEMBLY_CLASS(GuiProbe);
    REDER_ASSEMBLY_CLASS(PoseReporter);
    REDER_ASSEMBLY_CLASS(SkeletonReporter);
    REDER_ASSEMBLY_CLASS(BankProbe);
    REDER_ASSEMBLY_CLASS(CutsceneProbe);
    REDER_ASSEMBLY_CLASS(ProbeReporter);
    REDER_ASSEMBLY_CLASS(StreamingProbe);
    REDER_ASSEMBLY_CLASS(CanvasCutsceneProbe);
    REDER_ASSEMBLY_CLASS(SocialProbe);
    REDER_ASSEMBLY_CLASS(TouchProbe);
    REDER_ASSEMBLY_CLASS(InputModeProbe);
    REDER_ASSEMBLY_CLASS(ClickReporter);
    REDER_ASSEMBLY_CLASS(LevelTrace);
    REDER_ASSEMBLY_CLASS(CreatureTrace);
    REDER_ASSEMBLY_CLASS(AnimatorDriver);
    REDER_ASSEMBLY_CLASS(ParticleWatcher);
    REDER_ASSEMBLY_CLASS(EffectTrace);
    REDER_ASSEMBLY_CLASS(SequenceProbe);
    REDER_ASSEMBLY_CLASS(VideoWatcher);
REDER_ASSEMBLY_END()
