// The bindings' tests call the registered bodies through the runtime's table, as a managed wrapper
// would, over a scripting manager with managed stand-ins for the engine classes they return.
#pragma once
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "engine/scripting/behaviours/tests/BehaviourDoubles.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "engine/scripting/services/tests/ServicesFixture.h"

class MonoManager;
class MonoBehaviour;

namespace bindings_fixture
{
class GameObject : public RederEngine::Object
{
    REDER_CLASS(GameObject, RederEngine::Object);
};
class Transform : public RederEngine::Component
{
    REDER_CLASS(Transform, RederEngine::Component);
};
class RectTransform : public Transform
{
    REDER_CLASS(RectTransform, Transform);
};
class TextAsset : public RederEngine::Object
{
    REDER_CLASS(TextAsset, RederEngine::Object);
};
// A script with a method for the invoke tests.
class Door : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Door, RederEngine::MonoBehaviour);
    void Open() { ++s_Opened; }
    static inline int s_Opened = 0;
};
// A wrapper class: the native address in its first field.
class Wrapper : public System::Object
{
    REDER_CLASS(Wrapper, System::Object);
    void* m_Ptr;
};
struct Keyframe
{
    float time, value, inSlope, outSlope;
    int32_t weightedMode;
    float inWeight, outWeight;
};
} // namespace bindings_fixture
REDER_VALUE_TYPE(bindings_fixture::Keyframe);

// The body registered under the call's name, looked up as a wrapper resolves it.
template<class Call>
typename Call::Function* Body()
{
    void* function = LookupInternalCall(Call::kName, InternalCallTypeOf<typename Call::Function*>());
    EXPECT_NE(function, nullptr) << Call::kName;
    return reinterpret_cast<typename Call::Function*>(function);
}

ManagedStringRef ManagedText(const char* text);

class BindingsTest : public ServicesObjectTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    void RegisterMoreClasses() override;
    void RegisterMessageCallbacks() override;

    // The managed object of a native object (created on first use).
    static System::Object* Managed(Object* native);
    static System::Object* TypeOf(ManagedClass* klass);
    MonoBehaviour& AddScript(GameObject& gameObject, ManagedClass* klass);
    // A wrapper object whose first field holds the address.
    static System::Object* NewWrapper(void* address);

    MonoManager* m_Manager = nullptr;
};
