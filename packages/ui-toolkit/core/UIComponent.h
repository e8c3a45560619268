// RederEngine.UI.UIComponent: the base of every UI toolkit component. The engine sends the
// messages below by name; components override the ones they need.
#pragma once
#include "api/core/MonoBehaviour.h"

namespace RederEngine::UI
{
class UIComponent : public MonoBehaviour
{
    REDER_CLASS(UIComponent, MonoBehaviour);

    // Overrides run the base step first.
    virtual void Awake();
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Enabled, and its object active in the hierarchy.
    virtual bool IsActive() { return get_isActiveAndEnabled(); }
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnBeforeTransformParentChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnDidApplyAnimationProperties() {}
    virtual void OnCanvasGroupChanged() {}
    virtual void OnCanvasHierarchyChanged() {}
    // The native component is gone although this reference is still held.
    virtual bool IsDestroyed() { return !Object::OperatorBool(this); }
};
} // namespace RederEngine::UI
