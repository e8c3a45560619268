#include "game/world/elements/DormantElement.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"

void DormantElement::Awake()
{
    get_gameObject()->SetActive(false);
}

Ref<System::Object> DormantElement::Invoke(Ref<System::Object> a, Ref<System::Object> b)
{
    return callback.Get() != nullptr ? callback->Invoke(a, b) : nullptr;
}

RederEngine::Matrix4x4 TranslationHelper::Make(float x, float y, float z)
{
    return GameUtils::SetMatrixPosition(RederEngine::Matrix4x4::get_identity(), {x, y, z});
}

REDER_CLASS_BEGIN(DormantElement, "", "DormantElement")
    REDER_FIELD(refA);
    REDER_FIELD(refB);
    REDER_FIELD(refC);
    REDER_FIELD(callback);
    REDER_METHOD(Awake);
    REDER_METHOD(get_RefA);
    REDER_METHOD(set_RefA);
    REDER_METHOD(get_RefB);
    REDER_METHOD(set_RefB);
    REDER_METHOD(get_RefC);
    REDER_METHOD(set_RefC);
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(OffsetHolder, "", "OffsetHolder")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(x);
    REDER_FIELD(y);
    REDER_FIELD(z);
    REDER_METHOD(get_Offset);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TranslationHelper, "", "TranslationHelper")
    REDER_METHOD(Make);
REDER_CLASS_END()
