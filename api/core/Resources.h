// RederEngine.Resources: engine objects that the build stores under resource paths, and the
// engine's built-in resources.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace RederEngine
{
class Object;
class AsyncOperation;

class Resources final : public System::Object
{
    REDER_CLASS(Resources, System::Object);

    // Any engine object stored under the path.
    static Ref<RederEngine::Object> Load(Ref<System::String> path);
    // The first object under the path whose class is the type or derives from it, or that
    // component of a game object stored there; null when none. System.ArgumentNullException for
    // "systemTypeInstance" without a type.
    static Ref<RederEngine::Object> Load(Ref<System::String> path, Ref<System::Type> systemTypeInstance);
    // System.ArgumentNullException for "type" without a type.
    static Ref<RederEngine::Object> GetBuiltinResource(Ref<System::Type> type, Ref<System::String> path);
    // Starts unloading every asset that nothing references; the operation tracks it.
    static Ref<AsyncOperation> UnloadUnusedAssets();
};
} // namespace RederEngine
