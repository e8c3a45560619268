// The camera, screen, display and graphics bindings' tests: the bodies called through the
// runtime's table as a managed wrapper would, over cameras on a live render manager, the engine
// assembly's managed classes and a scripting manager that binds native objects to them.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include "engine/render/tests/CameraRenderTestSupport.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"

class MonoManager;
namespace System { class Object; }

extern const InternalCallClassEntry kViewBindingClasses[];
extern const size_t kViewBindingClassCount;

// The body registered under the call's name, looked up as a wrapper resolves it.
template<class Call>
typename Call::Function* Body()
{
    void* function = LookupInternalCall(Call::kName, InternalCallTypeOf<typename Call::Function*>());
    EXPECT_NE(function, nullptr) << Call::kName;
    return reinterpret_cast<typename Call::Function*>(function);
}


class ViewBindingsTest : public CameraRenderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static System::Object* Managed(Object* native);

    MonoManager* m_Manager = nullptr;
};
