#include "game/presentation/panels/PanelClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/panels/AnimatedPanel.h"
#include "game/presentation/panels/BusyIndicator.h"
#include "game/presentation/panels/CallbackLogger.h"
#include "game/presentation/panels/InputBlockingPanel.h"
#include "game/presentation/panels/ReviewPrompt.h"
#include "game/presentation/panels/TutorialPanel.h"
#include "game/presentation/panels/TutorialStep.h"
#include "game/presentation/panels/TutorialTrigger.h"
#include "game/presentation/panels/VisibilityAnimator.h"

void RegisterPanelClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(TutorialTrigger);
    REDER_ASSEMBLY_CLASS(BusyIndicator);
    REDER_ASSEMBLY_CLASS(TutorialStep);
    REDER_ASSEMBLY_CLASS(FloatEvent);
    REDER_ASSEMBLY_CLASS(HighlightItem);
    REDER_ASSEMBLY_VALUE_TYPE(HighlightState);
    REDER_ASSEMBLY_CLASS(TutorialPanel);
    REDER_ASSEMBLY_CLASS(InputBlockingPanel);
    REDER_ASSEMBLY_CLASS(CallbackLogger);
    REDER_ASSEMBLY_CLASS(MarkerBehaviour);
    REDER_ASSEMBLY_CLASS(MotionHint);
    REDER_ASSEMBLY_CLASS(SoundEvents);
    REDER_ASSEMBLY_CLASS(ReviewPrompt);
    REDER_ASSEMBLY_CLASS(GroupSwitch);
    REDER_ASSEMBLY_CLASS(AnimatedPanel);
    REDER_ASSEMBLY_CLASS(SkeletonPanel);
    REDER_ASSEMBLY_CLASS(VisibilityAnimator);
}
