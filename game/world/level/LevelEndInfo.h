// How a level ended, and the handlers of the end, the outcome and the carried snapshot.
#pragma once
#include "game/session/levels/RunSnapshot.h"

class LevelRuntime;

// How a level ended: the runtime, the saved statistics (none yet), whether the end is immediate
// (type 3 only) and the type.
class LevelEndInfo final : public System::Object
{
    REDER_CLASS(LevelEndInfo, System::Object);
    Ref<LevelRuntime> runtime;
    Ref<System::Object> results;
    bool immediate;
    uint8_t endType;
};

class LevelEndHandler final : public DelegateOf<LevelEndHandler, void(Ref<LevelEndInfo>)>
{
    REDER_CLASS(LevelEndHandler, System::MulticastDelegate);
};

// The failure kind.
class LevelOutcomeHandler final : public DelegateOf<LevelOutcomeHandler, void(int32_t)>
{
    REDER_CLASS(LevelOutcomeHandler, System::MulticastDelegate);
};

// Changes a carried snapshot; true when it changed it.
class SnapshotUpdater final : public DelegateOf<SnapshotUpdater, bool(Ref<RunSnapshot>)>
{
    REDER_CLASS(SnapshotUpdater, System::MulticastDelegate);
};
