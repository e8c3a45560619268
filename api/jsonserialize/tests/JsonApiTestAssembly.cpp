#include "api/jsonserialize/tests/JsonApiTestAssembly.h"

#include "engine/scripting/bindings/ObjectABI.h"
#include "engine/scripting/json/JsonUtilityABI.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace JsonApiTests
{
namespace
{
System::String* RecordToJson(System::Object* obj, bool prettyPrint)
{
    EngineSide::calls.push_back(std::string("ToJson|") + ManagedClassName(ManagedObjectClass(obj)) + "|" + (prettyPrint ? "pretty" : "compact"));
    return NewManagedString("{}");
}

System::Object* RecordFromJson(ManagedStringRef json, System::Object* objectToOverwrite, System::Object* type)
{
    EngineSide::calls.push_back("FromJson|" + std::string(ManagedStringToCoreString(json.Get()).c_str()) + "|" +
                                (objectToOverwrite != nullptr ? "object" : "null") + "|" + ManagedClassName(ManagedClassFromTypeObject(type)));
    return EngineSide::fromJsonResult;
}

// A scriptable object made with new asks the engine for its native object; these tests need none.
void CreateNoNativeObject(System::Object*)
{
}
} // namespace

void EngineSide::Install()
{
    calls.clear();
    fromJsonResult = nullptr;
    EnterInternalCall<icall::JsonUtility_ToJsonInternal::Function>(icall::JsonUtility_ToJsonInternal::kName, &RecordToJson);
    EnterInternalCall<icall::JsonUtility_FromJsonInternal::Function>(icall::JsonUtility_FromJsonInternal::kName, &RecordFromJson);
    EnterInternalCall<icall::ScriptableObject_CreateScriptableObject::Function>(icall::ScriptableObject_CreateScriptableObject::kName, &CreateNoNativeObject);
}

REDER_CLASS_BEGIN(Settings, "JsonApiTests", "Settings")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(volume);
REDER_CLASS_END()
REDER_CLASS_BEGIN(Door, "JsonApiTests", "Door")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Profile, "JsonApiTests", "Profile")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Crate, "JsonApiTests", "Crate")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Shape, "JsonApiTests", "Shape")
    d.Flags(kTypeAttributeAbstract);
REDER_CLASS_END()
REDER_CLASS_BEGIN(IShape, "JsonApiTests", "IShape")
REDER_CLASS_END()
} // namespace JsonApiTests

REDER_ASSEMBLY_BEGIN(RegisterJsonApiTestAssembly)
    REDER_ASSEMBLY_CLASS(JsonApiTests::Settings);
    REDER_ASSEMBLY_CLASS(JsonApiTests::Door);
    REDER_ASSEMBLY_CLASS(JsonApiTests::Profile);
    REDER_ASSEMBLY_CLASS(JsonApiTests::Crate);
    REDER_ASSEMBLY_CLASS(JsonApiTests::Shape);
    REDER_ASSEMBLY_CLASS(JsonApiTests::IShape);
REDER_ASSEMBLY_END()
