// RederEngine.JsonUtility: script objects to JSON text and back. The managed layer refuses what
// the engine cannot serialize; the engine's internal calls do the work.
#pragma once
#include "api/core/Object.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine
{
class JsonUtility final : public System::Object
{
    REDER_CLASS(JsonUtility, System::Object);
    static Ref<System::String> ToJson(Ref<System::Object> obj);
    static Ref<System::String> ToJson(Ref<System::Object> obj, bool prettyPrint);
    static Ref<System::Object> FromJson(Ref<System::String> json, Ref<System::Type> type);

    template<class T>
    static Ref<T> FromJson(Ref<System::String> json)
    {
        Ref<System::Type> type(static_cast<System::Type*>(ManagedClassTypeObject(T::ClassOf())));
        return Cast<T>(FromJson(json, type));
    }
};
} // namespace RederEngine

void RegisterRederEngineJSONSerializeModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kJSONSerializeModuleAssembly = {"RederEngine.JSONSerializeModule.dll", &RegisterRederEngineJSONSerializeModule};
