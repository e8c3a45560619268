// Classes of the JSON API's tests ("JsonApiTests.dll"): script-side types JsonUtility accepts or
// refuses, and the engine's side of its two internal calls as a recorder.
#pragma once
#include <string>
#include <vector>
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace JsonApiTests
{
class Settings : public System::Object
{
    REDER_CLASS(Settings, System::Object);
    int32_t volume;
};
class Door : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Door, RederEngine::MonoBehaviour);
};
class Profile : public RederEngine::ScriptableObject
{
    REDER_CLASS(Profile, RederEngine::ScriptableObject);
};
// An engine object that is no script object.
class Crate : public RederEngine::Object
{
    REDER_CLASS(Crate, RederEngine::Object);
};
class Shape : public System::Object
{
    REDER_CLASS(Shape, System::Object);
};
class IShape
{
    REDER_INTERFACE(IShape);
};

// What the engine side received: "ToJson|<class>|<pretty>" or "FromJson|<text>|<object>|<type>".
struct EngineSide
{
    static inline std::vector<std::string> calls;
    // What FromJsonInternal answers.
    static inline System::Object* fromJsonResult = nullptr;
    static void Install();
};
} // namespace JsonApiTests

void RegisterJsonApiTestAssembly(ManagedAssemblyBuilder& assembly);
inline constexpr ManagedAssemblyEntry kJsonApiTestAssembly = {"JsonApiTests.dll", &RegisterJsonApiTestAssembly};
