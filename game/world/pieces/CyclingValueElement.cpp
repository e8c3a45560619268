#include "game/world/pieces/CyclingValueElement.h"

#include <cmath>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"

void CyclingValueElement::Awake()
{
    positions = System::Array<int32_t>::New(channelCount);
}

Ref<System::Object> CyclingValueElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId != 0)
    {
        for (int32_t& position : *positions)
            position = 0;
        return nullptr;
    }
    // The default rounding mode rounds halves to even.
    const int32_t channel = static_cast<int32_t>(std::nearbyint(Unbox<float>(value)));
    const int32_t position = (*positions)[channel];
    // An empty list raises the index error before anything is output.
    const int32_t p = position;
    FireOutput(0, Box((*values)[p]));
    (*positions)[channel] = p + 1 == values->get_Length() ? 0 : p + 1;
    return nullptr;
}

Ref<RederEngine::Transform> CyclingValueElement::GetReferenceTransform(Ref<LevelSpace> space)
{
    if (RederEngine::Object::OperatorBool(reference))
        return reference;
    return PointElement::GetReferenceTransform(space);
}

REDER_CLASS_BEGIN(CyclingValueElement, "", "CyclingValueElement")
    REDER_FIELD(reference);
    REDER_FIELD(values);
    REDER_FIELD(channelCount);
    REDER_FIELD(positions);
    REDER_METHOD(Awake);
    REDER_METHOD(OnInput);
    REDER_METHOD(get_Reference);
    REDER_METHOD(set_Reference);
    REDER_METHOD(GetReferenceTransform);
REDER_CLASS_END()
