#include "game/presentation/controls/ControlsClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/elements/ChoiceBubbles.h"
#include "game/presentation/controls/ControlSchemeBridge.h"
#include "game/presentation/controls/DirectionIndicators.h"
#include "game/world/actions/VelocityMoveAction.h"
#include "game/framework/timing/ActionListRunner.h"
#include "game/presentation/hud/OffscreenIndicator.h"
#include "game/presentation/controls/HoldButton.h"
#include "game/world/level/RandomIntervalSpawner.h"
#include "game/framework/kinds/IdleSceneMarker.h"
#include "game/world/effects/SmoothFollower.h"
#include "game/world/effects/TrailKeeper.h"
#include "game/presentation/hud/ChoiceOverlay.h"
#include "game/presentation/controls/ControlSchemeBase.h"
#include "game/presentation/controls/HeroControls.h"
#include "game/world/effects/PulsingHighlight.h"
#include "game/world/content/ResolvedAssetSet.h"
#include "game/world/elements/DormantElement.h"
#include "game/presentation/screens/ScreenSingleton.h"
#include "game/framework/timing/TimeScaleWatcher.h"
#include "game/presentation/controls/TouchControlArea.h"
#include "game/presentation/panels/TutorialStep.h"
#include "game/presentation/panels/TutorialPanel.h"
#include "game/world/elements/TutorialTrigger.h"

void RegisterControlsClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(SmoothFollower);
    REDER_ASSEMBLY_CLASS(OffscreenIndicator);
    REDER_ASSEMBLY_CLASS(LocalMoveAction);
    REDER_ASSEMBLY_CLASS(FollowMoveAction);
    REDER_ASSEMBLY_CLASS(VelocityMoveAction);
    REDER_ASSEMBLY_CLASS(WaitOnlyAction);
    REDER_ASSEMBLY_CLASS(ActionListRunner);
    REDER_ASSEMBLY_CLASS(PoseClipStarter);
    REDER_ASSEMBLY_CLASS(LocalScaleProbe);
    REDER_ASSEMBLY_CLASS(HoldButtonHandler);
    REDER_ASSEMBLY_CLASS(HoldButton);
    REDER_ASSEMBLY_CLASS(OffscreenIndicatorTest);
    REDER_ASSEMBLY_CLASS(RandomIntervalSpawner);
    REDER_ASSEMBLY_CLASS(LevelCallbackRelay);
    REDER_ASSEMBLY_CLASS(LevelCallbackRelay2);
    REDER_ASSEMBLY_CLASS(IdleSceneMarker);
    REDER_ASSEMBLY_CLASS(PlainSceneMarker);
    REDER_ASSEMBLY_CLASS(SceneClassTag);
    REDER_ASSEMBLY_CLASS(SceneClassNumber);
    REDER_ASSEMBLY_CLASS(TrailKeeper);
    REDER_ASSEMBLY_CLASS(MeshSlotAsset);
    REDER_ASSEMBLY_CLASS(ScreenSingleton);
    REDER_ASSEMBLY_CLASS(TimeScaleListener);
    REDER_ASSEMBLY_CLASS(TimeScaleWatcher);
    REDER_ASSEMBLY_CLASS(IColorTarget);
    REDER_ASSEMBLY_CLASS(HighlightSource);
    REDER_ASSEMBLY_CLASS(PulsingHighlight);
    REDER_ASSEMBLY_CLASS(SpriteNameList);
    REDER_ASSEMBLY_CLASS(ResolvedEntry);
    REDER_ASSEMBLY_CLASS(ResolvedAssetSet);
    REDER_ASSEMBLY_CLASS(DormantElement);
    REDER_ASSEMBLY_CLASS(OffsetHolder);
    REDER_ASSEMBLY_CLASS(TranslationHelper);
    REDER_ASSEMBLY_CLASS(ChoiceItem);
    REDER_ASSEMBLY_CLASS(CommandCallback);
    REDER_ASSEMBLY_CLASS(AimCallback);
    REDER_ASSEMBLY_CLASS(ControlSchemeBase);
    REDER_ASSEMBLY_VALUE_TYPE(ProbeHit);
    REDER_ASSEMBLY_CLASS(ControlCommandHandler);
    REDER_ASSEMBLY_CLASS(ProbeHandler);
    REDER_ASSEMBLY_CLASS(TouchControlArea);
    REDER_ASSEMBLY_VALUE_TYPE(GroundMemory);
    REDER_ASSEMBLY_CLASS(HeroControls);
    REDER_ASSEMBLY_CLASS(ChoicePrompt);
    REDER_ASSEMBLY_CLASS(ChoiceOverlay);
    REDER_ASSEMBLY_CLASS(ChoiceBubbles);
    REDER_ASSEMBLY_CLASS(ArrowEntry);
    REDER_ASSEMBLY_CLASS(DirectionArrows);
    REDER_ASSEMBLY_CLASS(DirectionPointer);
    REDER_ASSEMBLY_CLASS(ControlLayout);
    REDER_ASSEMBLY_CLASS(PanelQuery);
    REDER_ASSEMBLY_CLASS(PanelDirectionHandler);
    REDER_ASSEMBLY_CLASS(ControlTouchPanel);
    REDER_ASSEMBLY_CLASS(ControlSchemeBridge);
    REDER_ASSEMBLY_CLASS(TutorialStep);
    REDER_ASSEMBLY_CLASS(FloatEvent);
    REDER_ASSEMBLY_CLASS(HighlightItem);
    REDER_ASSEMBLY_VALUE_TYPE(HighlightState);
    REDER_ASSEMBLY_CLASS(TutorialPanel);
    REDER_ASSEMBLY_CLASS(TutorialTrigger);
}
