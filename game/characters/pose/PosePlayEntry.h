#pragma once
#include "api/core/Mesh.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"
#include "api/core/math/Bounds.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/pose/PoseAnimation.h"
#include "game/framework/containers/SlotList.h"

class PoseMeshRenderer;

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
};
