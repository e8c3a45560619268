// One playing range of a pose player, the frame it gives and its range-start event.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/characters/pose/FrameRange.h"

// Objects whose name holds this text get the pose players' trace lines.
inline constexpr char kPoseTraceMarker[] = "[pose-trace]";

// The index of the range that starts playing, -1 when the queue runs empty or is cleared.
class PoseRangeHandler final : public DelegateOf<PoseRangeHandler, void(int32_t)>
{
    REDER_CLASS(PoseRangeHandler, System::MulticastDelegate);
};

struct PoseFrame
{
    bool stepped;
    float frame;
};
REDER_VALUE_TYPE(PoseFrame);

class PosePlayEntry final : public System::Object
{
    REDER_CLASS(PosePlayEntry, System::Object);
    void ctor() { range = New<FrameRange>(); }
    Ref<FrameRange> range; // first, last, speed, name and mode
    int32_t rangeIndex;
    // Seconds of the cross-fade from the pose shown when this entry becomes the head; 0: none.
    float blendTime;
};
