#include "game/presentation/menus/ChangeCountedPair.h"

#include "api/core/Object.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"

void ChangeCountedPair::set_First(const Ref<System::Object>& value)
{
    first = value;
    Count();
}

void ChangeCountedPair::set_Second(const Ref<System::Object>& value)
{
    second = value;
    Count();
}

void ChangeCountedPair::Count()
{
    ++changes;
    if (changed)
        changed->Invoke();
}

void ObjectReferenceHolder::set_Value(const Ref<System::Object>& given)
{
    if (given && !Is<RederEngine::Object>(given))
        ThrowNew<System::InvalidCastException>(Str("The holder keeps engine objects only."));
    value = given;
}

REDER_CLASS_BEGIN(ChangeCountedPair, "", "ChangeCountedPair")
    REDER_FIELD(changed);
    REDER_FIELD_ACCESS(first, kFieldPrivate);
    REDER_FIELD_ACCESS(second, kFieldPrivate);
    REDER_FIELD_ACCESS(changes, kFieldPrivate);
    REDER_METHOD(get_First);
    REDER_METHOD(set_First);
    REDER_METHOD(get_Second);
    REDER_METHOD(set_Second);
    REDER_METHOD(get_Changes);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ObjectReferenceHolder, "", "ObjectReferenceHolder")
    REDER_FIELD_ACCESS(value, kFieldPrivate);
    REDER_METHOD(get_Value);
    REDER_METHOD(set_Value);
REDER_CLASS_END()
