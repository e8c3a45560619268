#include "engine/objects/ScriptingObjectHelpers.h"
#include <csignal>
#include <cstdlib>
#include <cstring>
#include "engine/core/color/Gradient.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/paths/UnicodeConversion.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/ScriptingBridgeInterface.h"
#include "engine/objects/Transform.h"

extern "C" void __cxa_pure_virtual();

namespace
{
// The engine's own line of each AddComponent message.
void LogForGameObject(const char* message, int32_t mode, int32_t line, InstanceID gameObject)
{
    DebugStringToFile(message, "", line, mode, gameObject);
}

char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
} // namespace

GameObject* CreateGameObjectForScripts(const char* name)
{
    return CreateGameObject(name != nullptr ? name : "New Game Object", {"Transform"});
}

Reder::Component* MonoAddComponentWithType(GameObject& gameObject, ManagedClass* managedClass)
{
    InstanceID id = gameObject.GetInstanceID();
    IScriptingBridge* bridge = GetScriptingBridgeInterface();
    if (managedClass == nullptr || bridge == nullptr)
    {
        LogForGameObject("AddComponent asking for invalid type", kScriptingWarning, 54, id);
        return nullptr;
    }
    ManagedClass* monoBehaviour = bridge->GetManagedClassOfNativeType("MonoBehaviour");
    if (managedClass == monoBehaviour)
    {
        LogForGameObject("AddComponent with MonoBehaviour is not allowed. Create a class that derives from MonoBehaviour and add it instead.",
                         kError, 61, id);
        return nullptr;
    }

    core::string error;
    Reder::Component* component;
    if (monoBehaviour != nullptr && bridge->IsSubclassOf(*managedClass, *monoBehaviour))
    {
        bridge->RegisterScriptClass(*managedClass);
        component = AddComponent(gameObject, FindTypeByName("MonoBehaviour"), managedClass, error);
    }
    else
    {
        const char* className = bridge->GetClassName(*managedClass);
        const TypeRecord* type = FindTypeByName(className);
        if (type == nullptr)
        {
            LogForGameObject(FormatString("AddComponent asking for \"%s\" which is not a Reder engine type.", className).c_str(), kScriptingWarning, 71, id);
            return nullptr;
        }
        component = AddComponent(gameObject, type, nullptr, error);
    }
    if (component == nullptr && !error.empty())
        LogForGameObject(error.c_str(), kLog, 97, IsRegisteredInstanceID(id) ? id : 0);
    return component;
}

Transform* GetTransformChildForScripts(Transform& transform, int32_t index, ScriptError& error)
{
    if (index >= 0 && index < transform.GetChildrenCount())
        return &transform.GetChild(index);
    error.kind = ScriptErrorKind::RederException;
    error.message = "Transform child out of bounds";
    return nullptr;
}

Gradient* CreateGradientForScripts()
{
    return REDER_NEW(Gradient, kMemNewDelete)();
}

void DestroyGradientForScripts(Gradient* gradient)
{
    REDER_DELETE(gradient, kMemNewDelete);
}

bool GradientsEqualForScripts(const Gradient* a, const Gradient* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return *a == *b;
}

int32_t PropertyNameFromString(const uint16_t* units, int32_t length)
{
    if (units == nullptr)
        return 0;
    bool ascii = true;
    for (int32_t i = 0; i < length && ascii; ++i)
        ascii = units[i] < 128;
    if (ascii)
        return int32_t(Crc32Finish(UpdateCrc32LowBytes(kCrc32Start, units, units + length)));
    dynamic_array<char> bytes(size_t(length) * 4, '\0', kMemTempAlloc);
    int32_t byteCount = int32_t(bytes.size());
    ConvertUTF16ToUTF8(units, length, bytes.data(), byteCount);
    return int32_t(ComputeCrc32(bytes.data(), size_t(byteCount)));
}

bool IsPathUnderFolder(const char* path, const char* folder)
{
    size_t pathLength = std::strlen(path);
    size_t folderLength = std::strlen(folder);
    if (pathLength != 0 && path[pathLength - 1] == '/')
        --pathLength;
    if (folderLength != 0 && folder[folderLength - 1] == '/')
        --folderLength;
    if (folderLength == 0)
        return true;
    if (pathLength < folderLength)
        return false;
    for (size_t i = 0; i < folderLength; ++i)
        if (FoldAscii(path[i]) != FoldAscii(folder[i]))
            return false;
    if (pathLength == folderLength)
        return true;
    return path[folderLength] == '/' || folder[folderLength - 1] == '/';
}

void ForceCrash(int32_t kind, ScriptError& error)
{
    switch (kind)
    {
    case 0:
        // A real signal, not a null dereference the optimiser may remove or turn into anything.
        PrintConsole("Forcing a crash -- Intentionally Dereferencing NULL pointer\n");
        std::raise(SIGSEGV);
        return;
    case 1:
        DebugStringToFile("Intentionally caused fatal error", "", 38, kError | kFatal | kReportBug);
        return;
    case 2:
        std::abort();
    case 3:
        __cxa_pure_virtual();
        return;
    default:
        error.kind = ScriptErrorKind::Argument;
        error.message = FormatString("Invalid crash type: %d", kind);
        return;
    }
}
