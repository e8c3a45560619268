// What sits on a pose's elements: attachments, fixed presets and the range-start relay.
#pragma once
#include "api/core/RederEvent.h"
#include "api/core/Transform.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/PoseRendererGroup.h"

// Keeps a target on the element; with a required slot it shows only while the element shows it.
class PoseElementAttachment final : public PoseElementAnchor
{
    REDER_CLASS(PoseElementAttachment, PoseElementAnchor);
    void Start();
    void OnBecameVisible() { ShowTarget(true); }
    void OnBecameInvisible() { ShowTarget(false); }
    void LateUpdate();
    void Refresh();

    Ref<RederEngine::Transform> target;

private:
    void ShowTarget(bool shown);
};

struct PosePreset
{
    int32_t range;
    float fraction;
};
REDER_VALUE_TYPE(PosePreset);

// Shows fixed poses: a point of a range, without playing it.
class PosePresetPlayer final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PosePresetPlayer, RederEngine::MonoBehaviour);
    void ctor() { currentPreset = -1; }
    void ApplyPreset(int32_t index);
    void ApplyCurrent();

    int32_t currentPreset; // -1: none
    Ref<System::Array<PosePreset>> presets;
    Ref<PoseMeshRenderer> renderer;
};

// Invokes its event each time the target's range rangeIndex starts.
class PoseRangeEventRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PoseRangeEventRelay, RederEngine::MonoBehaviour);
    void set_Target(Ref<System::Object> value) { target = As<RederEngine::Object>(value); }
    // Engine message. The listener stays for the relay's life.
    void Start();
    void OnRangeChanged(int32_t index);

    Ref<RederEngine::Events::RederEvent> onRange;
    Ref<RederEngine::Object> target;
    int32_t rangeIndex;
};
