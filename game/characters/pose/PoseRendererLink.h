// A renderer mirroring another's pose frame, and the named element references it resolves.
#pragma once
#include "api/core/RederEvent.h"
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
