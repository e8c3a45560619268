// The render area's internal-call bodies called through the runtime's table, as a managed wrapper
// would: the engine's managed core module, a scripting manager and a tag manager over the real
// meshes, renderers and sprites. Every object a test makes is destroyed after it.
#pragma once
#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>
#include "engine/objects/GameObject.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"

class Mesh;
class Sprite;
namespace System { class Object; class ArrayBase; }

// The body registered under the call's name.
template<class Call>
typename Call::Function* Body()
{
    void* function = LookupInternalCall(Call::kName, InternalCallTypeOf<typename Call::Function*>());
    EXPECT_NE(function, nullptr) << Call::kName;
    return reinterpret_cast<typename Call::Function*>(function);
}

// The parameter name of the System.ArgumentException the call threw ("" when none).
std::string ThrownParameter(const std::function<void()>& call);

class ScriptRenderBindingsTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A GameObject with a Transform and the named components.
    GameObject& MakeGameObject(const char* name, std::initializer_list<const char*> components);
    template<class T>
    T& MakeComponent(const char* componentName)
    {
        return *MakeGameObject(componentName, {"Transform", componentName}).QueryComponent<T>();
    }
    // A mesh of n vertices along x, one triangle sub-mesh (0, 1, 2) when n >= 3.
    Mesh& MakeMesh(uint32_t vertexCount);
    // The engine object's managed object, made on first use.
    static System::Object* Managed(Object* native);
    // A managed array of the core module's class named, with a copy of the elements.
    static System::ArrayBase* ManagedValues(const char* className, const void* elements, size_t count, size_t elementSize);
    static System::ArrayBase* ManagedObjects(const char* className, const std::vector<System::Object*>& elements);
    template<class T>
    static std::vector<T> Elements(System::ArrayBase* array)
    {
        std::vector<T> out(ManagedArrayLength(array));
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = *static_cast<const T*>(ManagedArrayElementAddress(array, int32_t(i), int32_t(sizeof(T))));
        return out;
    }

private:
    std::vector<InstanceID> m_Kept;
};
