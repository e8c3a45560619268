#include "engine/render/tests/ScriptRenderBindingsFixture.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include "api/core/CoreModule.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TagManager.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshBindings.h"
#include "engine/render/renderer/RendererBindings.h"
#include "engine/render/sprites/SpriteBindings.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace
{
void StartRenderScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        RegisterMeshInternalCalls();
        RegisterMeshFilterInternalCalls();
        RegisterRendererInternalCalls();
        RegisterSkinnedMeshRendererInternalCalls();
        RegisterLineRendererInternalCalls();
        RegisterTrailRendererInternalCalls();
        RegisterSpriteRendererInternalCalls();
        RegisterSortingLayerInternalCalls();
        RegisterBuiltinRuntimeReflectionSystemInternalCalls();
        RegisterSpriteInternalCalls();
    });
}

} // namespace

std::string ThrownParameter(const std::function<void()>& call)
{
    Ref<System::Exception> exception = ThrownBy(call);
    auto* argument = dynamic_cast<System::ArgumentException*>(exception.Get());
    if (argument == nullptr)
        return "";
    Ref<System::String> name = argument->get_ParamName();
    return name.Get() != nullptr ? ManagedStringToCoreString(name.Get()).c_str() : "";
}

void ScriptRenderBindingsTest::SetUp()
{
    StartRenderScripting();
    InstallManagedObjectBinding();
    static bool s_SupportBuilt = false;
    if (!s_SupportBuilt)
        GetMessageHandler().BuildSupportMatrix();
    s_SupportBuilt = true;
    if (GetGameManagerByIndex(kManagerTagManager) == nullptr)
    {
        TagManager* tags = NewObject<TagManager>();
        tags->ResetToDefaults();
        SetGameManagerByIndex(kManagerTagManager, tags);
    }
    if (FindMonoManager() == nullptr)
    {
        LogCapture quiet; // the core module has few of the classes the lookup tables name
        MonoManager* manager = NewObject<MonoManager>();
        manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll"}, {2, 2});
        manager->AwakeAfterLoad(kAwakeAfterLoad);
    }
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectInstanceIDsOfType(TypeOf<Object>(), ids, false);
    m_Kept.assign(ids.begin(), ids.end());
}

void ScriptRenderBindingsTest::TearDown()
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectInstanceIDsOfType(TypeOf<GameObject>(), ids, false);
    for (InstanceID id : ids)
        if (auto* gameObject = static_cast<GameObject*>(FindRegisteredObject(id)); gameObject != nullptr && gameObject->GetTransform() != nullptr &&
                                                                                     gameObject->GetTransform()->GetParent() == nullptr)
            DestroyObjectHighLevel(gameObject);
    ids.clear();
    CollectInstanceIDsOfType(TypeOf<Object>(), ids, false);
    for (InstanceID id : ids)
        if (std::find(m_Kept.begin(), m_Kept.end(), id) == m_Kept.end())
            if (Object* object = FindRegisteredObject(id))
                DestroyObject(object);
}

GameObject& ScriptRenderBindingsTest::MakeGameObject(const char* name, std::initializer_list<const char*> components)
{
    return *CreateGameObject(name, components);
}

Mesh& ScriptRenderBindingsTest::MakeMesh(uint32_t vertexCount)
{
    Mesh* mesh = NewObject<Mesh>(kMemGeometry);
    mesh->ResetToDefaults();
    mesh->AwakeAfterLoad(kAwakeAfterCreation);
    std::vector<Vector3f> positions;
    for (uint32_t i = 0; i < vertexCount; ++i)
        positions.emplace_back(float(i), 0.0f, 0.0f);
    mesh->SetPositions(positions.data(), positions.size());
    if (vertexCount >= 3)
    {
        const uint32_t triangle[] = {0, 1, 2};
        mesh->SetIndices(-1, 0, triangle, 3, true, 0);
    }
    return *mesh;
}

System::Object* ScriptRenderBindingsTest::Managed(Object* native)
{
    return GetOrCreateManagedObject(native);
}

System::ArrayBase* ScriptRenderBindingsTest::ManagedValues(const char* className, const void* elements, size_t count, size_t elementSize)
{
    ManagedClass* elementClass = FindCoreModuleClass("RederEngine", className);
    EXPECT_NE(elementClass, nullptr) << className;
    System::ArrayBase* array = NewManagedArray(elementClass, uint32_t(count));
    if (count != 0)
        std::memcpy(ManagedArrayElementAddress(array, 0, int32_t(elementSize)), elements, count * elementSize);
    return array;
}

System::ArrayBase* ScriptRenderBindingsTest::ManagedObjects(const char* className, const std::vector<System::Object*>& elements)
{
    ManagedClass* elementClass = FindCoreModuleClass("RederEngine", className);
    EXPECT_NE(elementClass, nullptr) << className;
    System::ArrayBase* array = NewManagedArray(elementClass, uint32_t(elements.size()));
    for (size_t i = 0; i < elements.size(); ++i)
        ManagedArraySetElement(array, int32_t(i), elements[i]);
    return array;
}
