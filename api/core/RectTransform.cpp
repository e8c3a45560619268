#include "api/core/RectTransform.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void RectTransform::add_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> handler)
{
    Ref<ReapplyDrivenProperties>& event = StaticsOf<RectTransform>().reapplyDrivenProperties;
    event = CombineDelegates(event, handler);
}

void RectTransform::remove_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> handler)
{
    Ref<ReapplyDrivenProperties>& event = StaticsOf<RectTransform>().reapplyDrivenProperties;
    event = static_cast<ReapplyDrivenProperties*>(System::Delegate::Remove(event, handler).Get());
}

void RectTransform::SendReapplyDrivenProperties(Ref<RectTransform> driven)
{
    if (Ref<ReapplyDrivenProperties> handler = StaticsOf<RectTransform>().reapplyDrivenProperties; handler.Get())
        handler->Invoke(driven);
}

REDER_CLASS_BEGIN(RectTransform::ReapplyDrivenProperties, "RederEngine", "ReapplyDrivenProperties")
REDER_CLASS_END()

REDER_CLASS_BEGIN(RectTransform, "RederEngine", "RectTransform")
    REDER_NESTED(ReapplyDrivenProperties);
    REDER_STATICS();
    REDER_STATIC_FIELD(reapplyDrivenProperties);
    REDER_METHOD(add_reapplyDrivenProperties);
    REDER_METHOD(remove_reapplyDrivenProperties);
    REDER_METHOD(SendReapplyDrivenProperties);
REDER_CLASS_END()
} // namespace RederEngine
