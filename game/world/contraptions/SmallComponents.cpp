#include "game/world/contraptions/SmallComponents.h"

#include <limits>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/director/context/GameContext.h"

Ref<System::String> ReferenceLabel::ToString()
{
    Ref<RederEngine::Object> engineObject = As<RederEngine::Object>(wrapped);
    const bool alive = engineObject.Get() != nullptr ? RederEngine::Object::OperatorBool(engineObject) : wrapped.Get() != nullptr;
    return alive ? wrapped->ToString() : System::Object::ToString();
}

Ref<System::String> TextFormats::Join(Ref<System::Object> value, int32_t index, bool second)
{
    const std::string text = value ? value->ToString()->ToUtf8() : std::string();
    return Str((kPrefix + text + kMiddle + std::to_string(index + 1) + (second ? kSecondSuffix : kFirstSuffix)).c_str());
}

Ref<System::String> TextFormats::Join(float value, int32_t index, bool second)
{
    return Join(Ref<System::Object>(Box(value)), index, second);
}

void EventForwarder::ctor()
{
    floatValue = 1.0f;
    forwarded = New<ForwardedObjectEvent>();
}

void EventForwarder::Forward(Ref<RederEngine::Object> object)
{
    Ref<ForwardedObject> passed = New<ForwardedObject>();
    passed->object = object;
    passed->id = RederEngine::Object::OperatorBool(object) ? object->GetInstanceID() : 0;
    forwarded->Invoke(passed);
}

Ref<PairQuery> TwoSidedPair::Wrap(bool second)
{
    Ref<IPairSide> side = Pick(second);
    return PairQuery::FromLambda([side] { return side->Query(); });
}

void IndexedEntryReader::ctor()
{
    index = -1;
    entries = System::Array<EntryPair>::New(0);
}

void PendingChoice::ctor()
{
    items = System::Array<System::Object>::New(0);
    open = true;
    first = -1;
    second = -1;
    time = -1.0f;
}

void UnsetPoint::ctor()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    point = {nan, nan, nan};
}

void PoolRelease::Release(Ref<RederEngine::Object> prefab, Ref<RederEngine::Object> instance)
{
    GameContext::get_Instance()->Recycle(prefab, instance, kPoolLimit);
}

REDER_CLASS_BEGIN(IntValueBase, "", "IntValueBase")
    REDER_FIELD(value);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Value);
    REDER_METHOD(set_Value);
    REDER_METHOD(get_Factor);
    REDER_METHOD(OnValueHook);
    REDER_METHOD(Pass);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ReferenceLabel, "", "ReferenceLabel")
    REDER_FIELD(wrapped);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(ToString);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TextFormats, "", "TextFormats")
    REDER_CONSTRUCTOR(void());
    REDER_STATIC_METHOD_SIGNATURE(Join, Ref<System::String>(Ref<System::Object>, int32_t, bool));
    REDER_STATIC_METHOD_SIGNATURE(Join, Ref<System::String>(float, int32_t, bool));
REDER_CLASS_END()

REDER_CLASS_BEGIN(FloatValueComponent, "", "FloatValueComponent")
    REDER_FIELD(floatValue);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_FloatValue);
    REDER_METHOD(set_FloatValue);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ForwardedObject, "", "ForwardedObject")
    REDER_FIELD(object);
    REDER_FIELD(id);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ForwardedObjectEvent, "", "ForwardedObjectEvent")
REDER_CLASS_END()

REDER_CLASS_BEGIN(EventForwarder, "", "EventForwarder")
    REDER_FIELD(floatValue);
    REDER_FIELD(forwarded);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_FloatValue);
    REDER_METHOD(set_FloatValue);
    REDER_METHOD(Forward);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IPairSide, "", "IPairSide")
    REDER_METHOD(Apply);
    REDER_METHOD(Query);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PairQuery, "", "PairQuery")
REDER_CLASS_END()

REDER_CLASS_BEGIN(TwoSidedPair, "", "TwoSidedPair")
    REDER_FIELD(firstSide);
    REDER_FIELD(secondSide);
    REDER_METHOD(Pick);
    REDER_METHOD(Apply);
    REDER_METHOD(Query);
    REDER_METHOD(Wrap);
REDER_CLASS_END()

REDER_CLASS_BEGIN(EntryPair, "", "EntryPair")
    REDER_FIELD(key);
    REDER_FIELD(value);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IndexedEntryReader, "", "IndexedEntryReader")
    REDER_FIELD(index);
    REDER_FIELD(entries);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Entry);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PendingChoice, "", "PendingChoice")
    REDER_FIELD(items);
    REDER_FIELD(open);
    REDER_FIELD(first);
    REDER_FIELD(second);
    REDER_FIELD(time);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(UnsetPoint, "", "UnsetPoint")
    REDER_FIELD(point);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_IsSet);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoolRelease, "", "PoolRelease")
    REDER_METHOD(Release);
REDER_CLASS_END()
