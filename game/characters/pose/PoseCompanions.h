// Companions of a pose mesh renderer: frame copies into other renderers (layered or shadow copies),
// elements hidden while a copy shows, references to named elements, and objects that follow or
// attach to an element.
#pragma once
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
