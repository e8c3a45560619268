#include "game/session/wiring/ObjectWiring.h"

#include "api/core/math/Mathf.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/kinds/KindTag.h"

namespace ObjectWiring
{
Ref<System::Object> Fire(LevelElement* element, int32_t outputId, Ref<System::Object> value)
{
    if (!element->get_Connections())
        return nullptr;
    return element->FireOutput(outputId, value);
}

bool RelatesToKind(const Ref<RederEngine::Component>& collider, int32_t kind)
{
    // A table made in memory reads as engine-null: test the reference itself.
    Ref<ObjectKindTable> kinds = ObjectKindTable::get_Instance();
    Ref<KindTag> tag;
    return kinds.Get() != nullptr && kinds->RelatesObject(collider, kind, tag);
}

int32_t ReadInteger(const Ref<System::Object>& value)
{
    return RederEngine::Mathf::RoundHalfEvenToInteger(Unbox<float>(value));
}
} // namespace ObjectWiring
