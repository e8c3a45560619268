#include "api/jsonserialize/JsonUtility.h"

#include "api/core/MonoBehaviour.h"
#include "engine/scripting/json/JsonUtilityABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
Ref<System::String> JsonUtility::ToJson(Ref<System::Object> obj)
{
    return ToJson(obj, false);
}

Ref<System::String> JsonUtility::ToJson(Ref<System::Object> obj, bool prettyPrint)
{
    if (obj.Get() == nullptr)
        return Str("");
    if (Is<RederEngine::Object>(obj) && !Is<MonoBehaviour>(obj) && !Is<ScriptableObject>(obj))
        ThrowNew<System::ArgumentException>(Str("JsonUtility.ToJson only serializes plain classes and structs, MonoBehaviour and ScriptableObject."));
    return Ref<System::String>(InternalCall<icall::JsonUtility_ToJsonInternal>()(obj.Get(), prettyPrint));
}

Ref<System::Object> JsonUtility::FromJson(Ref<System::String> json, Ref<System::Type> type)
{
    if (json.Get() == nullptr || json->get_Length() == 0)
        return Ref<System::Object>();
    if (type.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("type"));
    ManagedClass* klass = type->GetClass();
    ManagedClass* engineObject = RederEngine::Object::ClassOf();
    if (ManagedClassIsAbstract(klass) || ManagedClassIsInterface(klass) || klass == engineObject || ManagedClassIsSubclassOf(klass, engineObject))
        ThrowNew<System::ArgumentException>(System::String::Concat(Str("JsonUtility.FromJson cannot create an instance of the abstract or engine-object type "),
                                                                   type->get_Name()));
    return Ref<System::Object>(InternalCall<icall::JsonUtility_FromJsonInternal>()({json.Get()}, nullptr, type.Get()));
}

REDER_CLASS_BEGIN(JsonUtility, "RederEngine", "JsonUtility")
    REDER_INTERNAL_CALL_SITE(icall::JsonUtility_ToJsonInternal);
    REDER_INTERNAL_CALL_SITE(icall::JsonUtility_FromJsonInternal);
REDER_CLASS_END()
} // namespace RederEngine

REDER_ASSEMBLY_BEGIN(RegisterRederEngineJSONSerializeModule)
    REDER_ASSEMBLY_CLASS(RederEngine::JsonUtility);
REDER_ASSEMBLY_END()
