// Firing helpers of the level objects: an element placed without flat wiring has nobody to tell.
#pragma once
#include "api/core/GameObject.h"
#include "game/session/wiring/LevelElement.h"

namespace ObjectWiring
{
// The flat wiring's reply; null when the element has no wire list.
Ref<System::Object> Fire(LevelElement* element, int32_t outputId, Ref<System::Object> value);
// Round-to-even of a boxed float, as numbered inputs read integers.
int32_t ReadInteger(const Ref<System::Object>& value);
// Whether the object-kind table relates the collider's object (on the table's layer, with a live
// kind tag) to the kind.
bool RelatesToKind(const Ref<RederEngine::Component>& collider, int32_t kind);
// The first live script on the object that implements the interface; null when none does.
template<class I>
Ref<I> FindInterface(const Ref<RederEngine::GameObject>& owner)
{
    Ref<System::Array<RederEngine::MonoBehaviour>> scripts = owner->GetComponents<RederEngine::MonoBehaviour>();
    if (!scripts)
        return nullptr;
    for (const Ref<RederEngine::MonoBehaviour>& script : *scripts)
        if (Ref<I> found = As<I>(script); found && RederEngine::Object::OperatorBool(script))
            return found;
    return nullptr;
}
} // namespace ObjectWiring
