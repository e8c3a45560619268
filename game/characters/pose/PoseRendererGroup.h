// Pose renderers driven together: the group, the masking link, and followers and anchors of an
// element.
#pragma once
#include "api/core/RederEvent.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/PoseRendererLink.h"

// Copies the main renderer's frame into many renderers; while active, the main renderer's own
// clock stays off too (whoever drives the group ticks it).
class PoseRendererGroup final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PoseRendererGroup, RederEngine::MonoBehaviour);
    void SetActive(bool value);
    RederEngine::Color get_Color() { return mainRenderer->get_Color(); }
    void SetColor(float r, float g, float b, float a);
    // Engine messages.
    void Start();
    void OnBecameVisible();
    void OnBecameInvisible();
    void OnEnable();
    void OnDisable();
    void LateUpdate();

    Ref<PoseMeshRenderer> mainRenderer;
    Ref<System::Array<PoseMeshRenderer>> renderers;
    float frameOffset;
    Ref<System::Array<int32_t>> handles; // one scheduler handle per renderer
    bool active;
};

// A link that hides its listed elements on their renderer while it is active.
class MaskedPoseRendererLink final : public PoseRendererLink
{
    REDER_CLASS(MaskedPoseRendererLink, PoseRendererLink);
    void SetActive(bool value) override;

    Ref<PoseElementGroup> hiddenElements;
};

// Places its object on an element: position, rotation and scale from the element's matrix.
class PoseElementFollower final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PoseElementFollower, RederEngine::MonoBehaviour);
    void Start() { element->Resolve(); }
    void LateUpdate();

    Ref<PoseElementRef> element;
    RederEngine::Vector3 offset;
};

class PoseElementAnchor : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PoseElementAnchor, RederEngine::MonoBehaviour);
    void ctor() { requiredSlot = -1; }
    void ResolveState() { state = renderer->FindState(elementName); }
    RederEngine::Vector3 GetWorldPoint();

    RederEngine::Vector3 localPoint;
    Ref<PoseMeshRenderer> renderer;
    int32_t requiredSlot; // -1: any
    Ref<PoseElementState> state;
    Ref<System::String> elementName;
};
