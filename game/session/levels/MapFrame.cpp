#include "game/session/levels/MapFrame.h"

#include "engine/scripting/runtime/ManagedNew.h"

Ref<MapFrame::Returns> MapFrame::GetReturns()
{
    if (!returns)
        returns = New<Returns>(2);
    return returns;
}

void MapFrame::MarkAllReached(const Ref<MapFrame>& frame)
{
    for (Ref<MapFrame> at = frame; at; at = at->parent)
        at->reached = true;
}

REDER_CLASS_BEGIN(MapFrame, "", "MapFrame")
    REDER_FIELD(returnState);
    REDER_FIELD(checkpointIndex);
    REDER_FIELD(carried);
    REDER_FIELD(returns);
    REDER_FIELD(parent);
    REDER_FIELD(reached);
    REDER_METHOD(GetReturns);
    REDER_METHOD(get_Reached);
    REDER_METHOD(set_Reached);
    REDER_METHOD(MarkAllReached);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ResumeEntry, "", "ResumeEntry")
    REDER_FIELD(payload);
    REDER_FIELD(address);
REDER_CLASS_END()
