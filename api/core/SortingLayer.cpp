#include "api/core/SortingLayer.h"

#include "engine/scripting/bindings/RendererABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine
{
int32_t SortingLayer::GetLayerValueFromID(int32_t id)
{
    return InternalCall<icall::SortingLayer_GetLayerValueFromID>()(id);
}
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::SortingLayer, "RederEngine", "SortingLayer")
    d.PointerFree();
    REDER_FIELD_ACCESS(m_Id, kFieldPrivate);
    REDER_METHOD(GetLayerValueFromID);
    REDER_INTERNAL_CALL_SITE(icall::SortingLayer_GetLayerValueFromID);
REDER_VALUE_TYPE_END()
