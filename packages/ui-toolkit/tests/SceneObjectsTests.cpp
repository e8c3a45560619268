// The toolkit helpers that reach engine objects: the rebuild order of parents and children, and
// the vertex builder filling a mesh.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "api/ui/Canvas.h"
#include "packages/ui-toolkit/core/UIRebuildScheduler.h"
#include "packages/ui-toolkit/core/VertexHelper.h"
#include "packages/ui-toolkit/tests/ToolkitTestRuntime.h"

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;
namespace RE = RederEngine;

class SceneObjectsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartToolkitScripting();
        m_Device.SetRendererCode(GfxDeviceRenderer(4));
        SetRealGfxDevice(&m_Device);
        SetGfxDevice(&m_Device);
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        MonoManager::RegisterClass("Core");
        RegisterScriptComponentClasses();
        ::Mesh::RegisterClass("Core");
        InitializeTypeRegistry();
        ClearComponentRequirementTables();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<::Object>());
        ResolveGameManagerTypes();
        CallTypeInitializeCallbacks();
        RegisterMonoBehaviourMessageHandler();
        GetMessageHandler().BuildSupportMatrix();
        CallTypePostInitializeCallbacks();
        InstallManagedObjectBinding();
        InstallScriptingBridge();
        {
            LogCapture quiet;
            MonoManager* manager = NewObject<MonoManager>();
            manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.UIModule.dll", "RederEngine.UI.dll"}, {2, 2, 2, 2});
            manager->AwakeAfterLoad(kAwakeAfterLoad);
        }
        s_Log.clear();
    }
    void TearDown() override
    {
        dynamic_array<::Object*> leftovers(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<::Object>(), leftovers, false);
        for (::Object* object : leftovers)
            DestroyObject(object);
        for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
            SetGameManagerByIndex(slot, nullptr);
        UninstallScriptingBridge();
        CallTypeCleanupCallbacks();
        GetMessageHandler().Reset();
        GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
        UninstallManagedObjectBinding();
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
    }

    static Ref<RE::Transform> ManagedTransform(::GameObject& gameObject)
    {
        return static_cast<RE::Transform*>(GetOrCreateManagedObject(gameObject.GetTransform()));
    }

    static inline std::vector<std::string> s_Log;
    RecordingGfxDevice m_Device;
};
} // namespace

} // namespace UIToolkitTests

REDER_CLASS_BEGIN(UIToolkitTests::PlacedElement, "UIToolkitTests", "PlacedElement")
    REDER_IMPLEMENTS(RederEngine::UI::IRebuildElement);
    REDER_FIELD(transform);
REDER_CLASS_END()

namespace UIToolkitTests
{
namespace
{
TEST_F(SceneObjectsTest, AChildQueuedWithItsParentIsRebuiltAfterItInEveryLayoutStage)
{
    ::GameObject& parent = *CreateGameObject("Parent", {"Transform"});
    ::GameObject& child = *CreateGameObject("Child", {"Transform"});
    child.GetTransform()->SetParent(parent.GetTransform(), false);
    Ref<PlacedElement> c = New<PlacedElement>(), p = New<PlacedElement>();
    c->transform = ManagedTransform(child);
    c->name = "c";
    p->transform = ManagedTransform(parent);
    p->name = "p";
    PlacedElement::s_Placed.clear();
    UIRebuildScheduler::QueueLayoutRebuild(c);
    UIRebuildScheduler::QueueLayoutRebuild(p);
    RE::Canvas::SendWillRenderCanvases();
    EXPECT_EQ((std::vector<std::string>{"p0", "c0", "p1", "c1", "p2", "c2"}), PlacedElement::s_Placed);
}

TEST_F(SceneObjectsTest, FillingAMeshStopsAt65000Vertices)
{
    Ref<RE::Mesh> mesh = New<RE::Mesh>();
    Ref<VertexHelper> helper = New<VertexHelper>();
    for (int32_t i = 0; i < 64999; ++i)
        helper->AddVert(RE::Vector3{float(i), 0, 0}, RE::Color32{255, 255, 255, 255}, RE::Vector2{0, 0});
    helper->AddTriangle(0, 1, 2);
    helper->FillMesh(mesh);
    EXPECT_EQ(64999, mesh->get_vertexCount());

    helper->AddVert(RE::Vector3{0, 0, 0}, RE::Color32{255, 255, 255, 255}, RE::Vector2{0, 0});
    EXPECT_EQ("System.ArgumentException: Mesh can not have more than 65000 vertices", ThrownText([&] { helper->FillMesh(mesh); }));
    EXPECT_EQ(0, mesh->get_vertexCount());
}
} // namespace
} // namespace UIToolkitTests
