// Companions of a pose mesh renderer: frame copies into other renderers (layered or shadow copies),
// elements hidden while a copy shows, references to named elements, and objects that follow or
// attach to an element.
#pragma once
#include "api/core/RederEvent.h"
#include "api/core/Transform.h"
#include "game/characters/pose/PoseMeshRenderer.h"

// Copies the source's frame into the mirror every frame; the mirror's own clock stays off.
class PoseRendererLink : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PoseRendererLink, RederEngine::MonoBehaviour);
    virtual void SetActive(bool value);
    void Refresh() { SetActive(active); }
    RederEngine::Color get_Color() { return get_Source()->get_Color(); }
    void SetColor(float r, float g, float b, float a);
    Ref<PoseMeshRenderer> get_Source();
    // Engine messages.
    void OnBecameVisible();
    void OnBecameInvisible();
    void OnEnable();
    void OnDisable();
    void LateUpdate();

    Ref<PoseMeshRenderer> source;
    Ref<PoseMeshRenderer> mirror;
    int32_t schedulerHandle;
    float frameOffset;
    bool active;
};

class PoseElementName final : public System::Object
{
    REDER_CLASS(PoseElementName, System::Object);
    Ref<System::String> elementName;
    Ref<PoseElementState> state;
};

// Named elements resolved once against a renderer.
class PoseElementGroup final : public System::Object
{
    REDER_CLASS(PoseElementGroup, System::Object);
    void ctor() { entries = System::Array<PoseElementName>::New(0); }
    void Resolve();
    int32_t get_Count();
    Ref<PoseElementState> Get(int32_t index) { return (*entries)[index]->state; }

    Ref<PoseMeshRenderer> renderer;
    Ref<System::Array<PoseElementName>> entries;
    bool resolved;
};

class PoseElementRef final : public System::Object
{
    REDER_CLASS(PoseElementRef, System::Object);
    void Resolve();
    Ref<PoseElementState> get_State() { return entry->state; }

    Ref<PoseMeshRenderer> renderer;
    Ref<PoseElementName> entry;
    bool resolved;
};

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
