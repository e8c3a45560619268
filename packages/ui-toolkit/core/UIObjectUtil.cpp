#include "packages/ui-toolkit/core/UIObjectUtil.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
void UIObjectUtil::SafeDestroy(Ref<RederEngine::Object> object)
{
    if (IsAlive(object))
        RederEngine::Object::Destroy(object);
}

REDER_CLASS_BEGIN(UIObjectUtil, "RederEngine.UI", "UIObjectUtil")
    REDER_METHOD(SafeDestroy);
REDER_CLASS_END()
} // namespace RederEngine::UI
