#include "game/dev/DevClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/dev/BodyVelocityLog.h"
#include "game/dev/CheatCodeInput.h"
#if REDER_DEVELOPER_TOOLS
#include "game/dev/ChoiceOption.h"
#endif
#if REDER_DEVELOPER_TOOLS
#include "game/dev/DelegateProbe.h"
#endif
#if REDER_DEVELOPER_TOOLS
#include "game/dev/DevOption.h"
#endif
#if REDER_DEVELOPER_TOOLS
#include "game/dev/DevOverlay.h"
#endif
#include "game/dev/EventLogger.h"
#include "game/dev/FeedbackPanel.h"
#include "game/dev/FrameRateLabel.h"
#include "game/dev/FrameRateText.h"
#include "game/dev/GuiBlocker.h"
#if REDER_DEVELOPER_TOOLS
#include "game/dev/IntOption.h"
#endif
#include "game/dev/RemoteMaterialElement.h"
#include "game/dev/RotateToAction.h"
#include "game/dev/RouteAutoRunner.h"
#include "game/dev/RoutePoint.h"
#include "game/dev/ScreenshotTool.h"
#include "game/dev/VectorBenchmark.h"

void RegisterDevClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(CheatCodeInput::Sequence);
    REDER_ASSEMBLY_CLASS(CheatCodeInput);
    REDER_ASSEMBLY_CLASS(VectorBenchmark);
    REDER_ASSEMBLY_CLASS(RotateToAction);
    REDER_ASSEMBLY_CLASS(FeedbackContext);
    REDER_ASSEMBLY_CLASS(FeedbackPanel);
    REDER_ASSEMBLY_CLASS(FrameRateLabel);
    REDER_ASSEMBLY_CLASS(FrameRateText);
    REDER_ASSEMBLY_CLASS(GroundedRendererToggle);
    REDER_ASSEMBLY_CLASS(GuiBlocker);
    REDER_ASSEMBLY_CLASS(BodyVelocityLog);
    REDER_ASSEMBLY_CLASS(EventLogger);
    REDER_ASSEMBLY_VALUE_TYPE(RoutePoint);
    REDER_ASSEMBLY_CLASS(RecordedRoute);
    REDER_ASSEMBLY_CLASS(RecordedRouteList);
    REDER_ASSEMBLY_VALUE_TYPE(RouteFollower);
    REDER_ASSEMBLY_CLASS(RouteLevelFlow);
    REDER_ASSEMBLY_CLASS(RouteAutoRunner);
    REDER_ASSEMBLY_CLASS(RemoteMaterialCompanion);
    REDER_ASSEMBLY_CLASS(RemoteMaterialElement);
#if REDER_DEVELOPER_TOOLS
    REDER_ASSEMBLY_CLASS(DevOption);
    REDER_ASSEMBLY_CLASS(LabelOption);
    REDER_ASSEMBLY_CLASS(ButtonOption);
    REDER_ASSEMBLY_CLASS(ToggleOption);
    REDER_ASSEMBLY_CLASS(IntOption);
    REDER_ASSEMBLY_CLASS(TextOption);
    REDER_ASSEMBLY_CLASS(ChoiceOption);
    REDER_ASSEMBLY_CLASS(ActionOption);
    REDER_ASSEMBLY_CLASS(PackageOption);
    REDER_ASSEMBLY_CLASS(ComponentInfo);
    REDER_ASSEMBLY_CLASS(SceneNode);
    REDER_ASSEMBLY_CLASS(KeyCounter);
    REDER_ASSEMBLY_CLASS(DevOverlay);
    REDER_ASSEMBLY_CLASS(DelegateProbe);
#endif
    REDER_ASSEMBLY_CLASS(ScreenshotTool);
}
