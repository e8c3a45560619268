// The native side of core internal calls that scripts use on objects: creating GameObjects,
// adding components by managed type, child access, gradients, property names, path tests and the
// crash utility. Bindings unwrap the arguments; errors that scripts must see come back as a
// ScriptError for the binding to throw, every other failure is logged.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"

class GameObject;
class Gradient;
class Transform;
struct ManagedClass;
namespace Reder
{
class Component;
}

enum class ScriptErrorKind : int32_t
{
    None,
    RederException,   // RederEngine.RederException
    IndexOutOfRange,  // System.IndexOutOfRangeException
    Argument,         // System.ArgumentException
};

struct ScriptError
{
    ScriptErrorKind kind = ScriptErrorKind::None;
    core::string message;
};

// "New Game Object" when the name is null; the GameObject holds a Transform.
GameObject* CreateGameObjectForScripts(const char* name);
// A script class (derived from MonoBehaviour) or the engine type of that class name; refusals are
// logged with the GameObject's instance ID and give null.
Reder::Component* MonoAddComponentWithType(GameObject& gameObject, ManagedClass* managedClass);
// Null with a RederException error for an index outside [0, child count).
Transform* GetTransformChildForScripts(Transform& transform, int32_t index, ScriptError& error);

// Gradients owned by managed objects.
Gradient* CreateGradientForScripts();
void DestroyGradientForScripts(Gradient* gradient);
// True for the same object, false when one is null.
bool GradientsEqualForScripts(const Gradient* a, const Gradient* b);

// CRC-32 of the text's UTF-8 bytes; 0 for a null text.
int32_t PropertyNameFromString(const uint16_t* units, int32_t length);
// Whether path lies in folder (ASCII case folding, one trailing "/" ignored on each).
bool IsPathUnderFolder(const char* path, const char* folder);

// 0 SIGSEGV, 1 fatal error, 2 abort, 3 pure virtual call; any other kind gives an Argument error
// and returns.
void ForceCrash(int32_t kind, ScriptError& error);
