#include "game/framework/containers/SiblingOrderComparer.h"

#include "api/core/Transform.h"

int32_t SiblingOrderComparer::Compare(Ref<RederEngine::Component> a, Ref<RederEngine::Component> b)
{
    const int32_t left = a->get_transform()->GetSiblingIndex();
    const int32_t right = b->get_transform()->GetSiblingIndex();
    return (left > right) - (left < right);
}

REDER_CLASS_BEGIN(SiblingOrderComparer, "", "SiblingOrderComparer")
    REDER_IMPLEMENTS(System::Collections::Generic::IComparer<RederEngine::Component>);
    REDER_METHOD(Compare);
REDER_CLASS_END()
