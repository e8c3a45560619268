// MapFrame: one entry of the flow's sub-map stack, and ResumeEntry: where the game resumes.
#pragma once
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "game/session/levels/LevelAddress.h"
#include "game/session/levels/RunSnapshot.h"

class MapFrame final : public System::Object
{
    REDER_CLASS(MapFrame, System::Object);
    using Returns = System::Collections::Generic::Dictionary<int32_t, RunSnapshot>;

    // The return records by sub-map index, made on first use.
    Ref<Returns> GetReturns();
    bool get_Reached() { return reached; }
    void set_Reached(bool value) { reached = value; }
    // Marks the frame and every frame behind it.
    static void MarkAllReached(const Ref<MapFrame>& frame);

    uint8_t returnState;
    int32_t checkpointIndex;
    Ref<RunSnapshot> carried;
    Ref<Returns> returns;
    Ref<MapFrame> parent;
    bool reached;
};

class ResumeEntry final : public System::Object
{
    REDER_CLASS(ResumeEntry, System::Object);
    Ref<MapFrame> payload;
    Ref<LevelAddress> address;
};
