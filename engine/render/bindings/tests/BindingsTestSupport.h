// The render bindings' tests call the registered bodies through the runtime's table, as a managed
// wrapper would, over a scripting manager that maps the engine classes to the managed API's.
#pragma once
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"

class MonoManager;
class Object;
namespace System { class Object; }

// The body registered under the call's name, looked up as a wrapper resolves it.
template<class Call>
typename Call::Function* Body()
{
    void* function = LookupInternalCall(Call::kName, InternalCallTypeOf<typename Call::Function*>());
    EXPECT_NE(function, nullptr) << Call::kName;
    return reinterpret_cast<typename Call::Function*>(function);
}

class RenderBindingsTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static ManagedStringRef Text(const char* text);
    static System::Object* Managed(Object* native);
    // A managed object of the core module's class, bound to nothing (a script's `new` in progress).
    static System::Object* NewUnbound(const char* nameSpace, const char* name);
    // A managed engine object whose native object was destroyed.
    static System::Object* Destroyed(Object* native);

    RecordingGfxDevice m_Device;
    LogCapture m_Log;
    MonoManager* m_Manager = nullptr;
    // The program's own objects (player settings), which outlive every test.
    dynamic_array<Object*> m_ObjectsBefore{kMemTempAlloc};
};
