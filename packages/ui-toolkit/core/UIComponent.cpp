#include "packages/ui-toolkit/core/UIComponent.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/LayoutRoles.h"

namespace RederEngine::UI
{
void UIComponent::Awake()
{
    // A layout part comes to its element.
    const LayoutRoles& roles = LayoutRolesOf(this);
    if (roles.Any() || roles.container)
        ForgetLayoutParts(this);
}

REDER_CLASS_BEGIN(UIComponent, "RederEngine.UI", "UIComponent")
    REDER_METHOD(Awake);
    REDER_METHOD(OnEnable);
    REDER_METHOD(Start);
    REDER_METHOD(OnDisable);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(IsActive);
    REDER_METHOD(OnRectTransformDimensionsChange);
    REDER_METHOD(OnBeforeTransformParentChanged);
    REDER_METHOD(OnTransformParentChanged);
    REDER_METHOD(OnDidApplyAnimationProperties);
    REDER_METHOD(OnCanvasGroupChanged);
    REDER_METHOD(OnCanvasHierarchyChanged);
    REDER_METHOD(IsDestroyed);
REDER_CLASS_END()
} // namespace RederEngine::UI
