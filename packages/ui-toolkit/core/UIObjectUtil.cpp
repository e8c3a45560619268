#include "packages/ui-toolkit/core/UIObjectUtil.h"

#include "api/core/Application.h"
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
void UIObjectUtil::SafeDestroy(Ref<RederEngine::Object> object)
{
    if (IsAlive(object))
        RederEngine::Object::Destroy(object);
}

void UIObjectUtil::DestroyDetached(Ref<RederEngine::Object> object)
{
    if (!IsAlive(object))
        return;
    if (!Application::get_isPlaying())
    {
        RederEngine::Object::DestroyImmediate(object, false);
        return;
    }
    if (Ref<GameObject> gameObject = As<GameObject>(object); gameObject.Get() != nullptr)
        gameObject->get_transform()->set_parent(nullptr);
    RederEngine::Object::Destroy(object);
}

REDER_CLASS_BEGIN(UIObjectUtil, "RederEngine.UI", "UIObjectUtil")
    REDER_METHOD(SafeDestroy);
    REDER_METHOD(DestroyDetached);
REDER_CLASS_END()
} // namespace RederEngine::UI
