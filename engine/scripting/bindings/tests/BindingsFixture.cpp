#include "engine/scripting/bindings/tests/BindingsFixture.h"

#include <mutex>
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"

REDER_VALUE_TYPE_BEGIN(bindings_fixture::Keyframe, "RederEngine", "Keyframe")
    d.PointerFree();
    REDER_FIELD(time);
    REDER_FIELD(value);
    REDER_FIELD(inSlope);
    REDER_FIELD(outSlope);
    REDER_FIELD(weightedMode);
    REDER_FIELD(inWeight);
    REDER_FIELD(outWeight);
REDER_VALUE_TYPE_END()

namespace bindings_fixture
{
REDER_CLASS_BEGIN(GameObject, "RederEngine", "GameObject")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Transform, "RederEngine", "Transform")
REDER_CLASS_END()
REDER_CLASS_BEGIN(RectTransform, "RederEngine", "RectTransform")
REDER_CLASS_END()
REDER_CLASS_BEGIN(TextAsset, "RederEngine", "TextAsset")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Door, "Game", "Door")
    REDER_METHOD(Open);
REDER_CLASS_END()
REDER_CLASS_BEGIN(Wrapper, "Fixture", "Wrapper")
REDER_CLASS_END()

namespace
{
constexpr const char* kBindingsModuleAssembly = "RederEngine.BindingsFixtureModule.dll";
constexpr const char* kBindingsGameAssembly = "Assembly-Bindings.dll";

REDER_ASSEMBLY_BEGIN(RegisterBindingsModuleAssembly)
    REDER_ASSEMBLY_CLASS(GameObject);
    REDER_ASSEMBLY_CLASS(Transform);
    REDER_ASSEMBLY_CLASS(RectTransform);
    REDER_ASSEMBLY_CLASS(TextAsset);
    REDER_ASSEMBLY_CLASS(Wrapper);
    REDER_ASSEMBLY_VALUE_TYPE(Keyframe);
REDER_ASSEMBLY_END()

REDER_ASSEMBLY_BEGIN(RegisterBindingsGameAssembly)
    REDER_ASSEMBLY_CLASS(Door);
REDER_ASSEMBLY_END()

void LoadBindingsAssemblies()
{
    static std::once_flag once;
    std::call_once(once, [] {
        LoadFixtureAssemblies();
        LoadManagedAssembly({kBindingsModuleAssembly, RegisterBindingsModuleAssembly});
        LoadManagedAssembly({kBindingsGameAssembly, RegisterBindingsGameAssembly});
        SetInternalCallClassList(kCoreBindingClasses, kCoreBindingClassCount);
        RegisterAllInternalCalls();
    });
}
} // namespace
} // namespace bindings_fixture

ManagedStringRef ManagedText(const char* text)
{
    return {text != nullptr ? NewManagedString(text) : nullptr};
}

void BindingsTest::RegisterMoreClasses()
{
    MonoManager::RegisterClass("Core");
    QualitySettings::RegisterClass("Core");
    RegisterScriptComponentClasses();
}

void BindingsTest::RegisterMessageCallbacks()
{
    RegisterMonoBehaviourMessageHandler();
}

void BindingsTest::SetUp()
{
    bindings_fixture::LoadBindingsAssemblies();
    ServicesObjectTest::SetUp();
    InstallManagedObjectBinding();
    m_Manager = NewAwakeMonoManager({kEngineAssembly, kCoreModuleAssembly, kFixtureModuleAssembly, bindings_fixture::kBindingsModuleAssembly,
                                     bindings_fixture::kBindingsGameAssembly},
                                    {2, 2, 2, 2, 1});
    SetGameManagerByIndex(kManagerTimeManager, NewObject<TimeManager>());
    SetGameManagerByIndex(kManagerDelayedCallManager, NewObject<DelayedCallManager>());
}

void BindingsTest::TearDown()
{
    DestroyLeftoverObjects({m_Manager});
    DestroyObject(m_Manager);
    m_Manager = nullptr;
    UnloadScriptingDomain();
    ServicesObjectTest::TearDown();
}

System::Object* BindingsTest::Managed(Object* native)
{
    return GetOrCreateManagedObject(native);
}

System::Object* BindingsTest::TypeOf(ManagedClass* klass)
{
    return ManagedClassTypeObject(klass);
}

MonoBehaviour& BindingsTest::AddScript(GameObject& gameObject, ManagedClass* klass)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(AddComponentUnchecked(gameObject, ::TypeOf<MonoBehaviour>()));
    behaviour.SetScriptClass(klass);
    return behaviour;
}

System::Object* BindingsTest::NewWrapper(void* address)
{
    Ref<bindings_fixture::Wrapper> wrapper = New<bindings_fixture::Wrapper>();
    wrapper->m_Ptr = address;
    return wrapper.Get();
}
