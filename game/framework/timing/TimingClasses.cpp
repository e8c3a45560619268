#include "game/framework/timing/TimingClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/timing/ActionListRunner.h"
#include "game/framework/timing/ActionManager.h"
#include "game/framework/timing/ActionSequence.h"
#include "game/framework/timing/FrameCallback.h"
#include "game/framework/timing/FrameTaskQueue.h"
#include "game/framework/timing/GameAction.h"
#include "game/framework/timing/NamedStopwatch.h"
#include "game/framework/timing/TargetAction.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/framework/timing/TimeScaleWatcher.h"
#include "game/framework/timing/TimedAction.h"
#include "game/framework/timing/TimedEnableGroups.h"
#include "game/framework/timing/TimedEnabler.h"
#include "game/framework/timing/TimerService.h"
#include "game/framework/timing/WaitAction.h"

void RegisterTimingClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(StopwatchRecord);
    REDER_ASSEMBLY_CLASS(NamedStopwatch);
    REDER_ASSEMBLY_CLASS(TimerEntry);
    REDER_ASSEMBLY_CLASS(TimerService);
    REDER_ASSEMBLY_CLASS(ActionEventArgs);
    REDER_ASSEMBLY_CLASS(ActionEventHandler);
    REDER_ASSEMBLY_CLASS(GameAction);
    REDER_ASSEMBLY_CLASS(TimedAction);
    REDER_ASSEMBLY_CLASS(ActionStepHandler);
    REDER_ASSEMBLY_CLASS(ProgressCallback);
    REDER_ASSEMBLY_CLASS(TargetAction);
    REDER_ASSEMBLY_CLASS(DelegateAction);
    REDER_ASSEMBLY_CLASS(CallbackAction);
    REDER_ASSEMBLY_CLASS(ActionCondition);
    REDER_ASSEMBLY_CLASS(WaitUntilAction);
    REDER_ASSEMBLY_CLASS(ImmediateAction);
    REDER_ASSEMBLY_CLASS(SequenceEventHandler);
    REDER_ASSEMBLY_CLASS(ActionSequence);
    REDER_ASSEMBLY_CLASS(ActionManager);
    REDER_ASSEMBLY_VALUE_TYPE(TimeScaleSlot);
    REDER_ASSEMBLY_CLASS(TimeScaleControl);
    REDER_ASSEMBLY_CLASS(WaitAction);
    REDER_ASSEMBLY_CLASS(WaitOnlyAction);
    REDER_ASSEMBLY_CLASS(ActionListRunner);
    REDER_ASSEMBLY_CLASS(TimeScaleListener);
    REDER_ASSEMBLY_CLASS(TimeScaleWatcher);
    REDER_ASSEMBLY_CLASS(FrameCallback);
    REDER_ASSEMBLY_CLASS(TimedEnabler);
    REDER_ASSEMBLY_CLASS(TimedGroup);
    REDER_ASSEMBLY_CLASS(TimedEnableGroups);
    REDER_ASSEMBLY_CLASS(FrameTask);
    REDER_ASSEMBLY_CLASS(FrameTaskQueue);
    REDER_ASSEMBLY_CLASS(FrameTaskRunner);
}
