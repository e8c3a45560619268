#include "game/presentation/uicontrols/ControlsClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/components/ChoiceBubbles.h"
#include "game/presentation/components/ControlSchemeBridge.h"
#include "game/presentation/components/DirectionIndicators.h"
#include "game/presentation/components/VelocityMoveAction.h"
#include "game/presentation/components/ActionListRunner.h"
#include "game/presentation/components/OffscreenIndicator.h"
#include "game/presentation/components/HoldButton.h"
#include "game/presentation/components/RandomIntervalSpawner.h"
#include "game/presentation/components/IdleSceneMarker.h"
#include "game/presentation/components/SmoothFollower.h"
#include "game/presentation/components/TrailKeeper.h"
#include "game/presentation/uicontrols/ChoiceOverlay.h"
#include "game/presentation/uicontrols/ControlSchemeBase.h"
#include "game/presentation/uicontrols/HeroControls.h"
#include "game/presentation/uicontrols/PulsingHighlight.h"
#include "game/presentation/uicontrols/ResolvedAssetSet.h"
#include "game/presentation/uicontrols/DormantElement.h"
#include "game/presentation/uicontrols/ScreenSingleton.h"
#include "game/presentation/uicontrols/TimeScaleWatcher.h"
#include "game/presentation/uicontrols/TouchControlArea.h"
#include "game/presentation/uicontrols/TutorialStep.h"
#include "game/presentation/uicontrols/TutorialPanel.h"
#include "game/presentation/uicontrols/TutorialTrigger.h"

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
