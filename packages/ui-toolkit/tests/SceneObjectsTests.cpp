// The toolkit helpers that reach engine objects: the rebuild order of parents and children, and
// the vertex builder filling a mesh.
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "api/core/Transform.h"
#include "api/ui/Canvas.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/TimeManager.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "packages/ui-toolkit/core/UIObjectUtil.h"
#include "packages/ui-toolkit/core/UIRebuildScheduler.h"
#include "packages/ui-toolkit/core/VertexHelper.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

REDER_CLASS_BEGIN(UIToolkitTests::PlacedElement, "UIToolkitTests", "PlacedElement")
    REDER_IMPLEMENTS(RederEngine::UI::IRebuildElement);
    REDER_FIELD(transform);
REDER_CLASS_END()

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;
using SceneObjectsTest = ToolkitSceneTest;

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

TEST_F(SceneObjectsTest, ADetachedDestroyLeavesTheParentAtOnceAndTheObjectAtTheEndOfTheFrame)
{
    TimeManager* time = NewObject<TimeManager>();
    time->ResetToDefaults();
    SetGameManagerByIndex(kManagerTimeManager, time);
    DelayedCallManager* delayed = NewObject<DelayedCallManager>();
    SetGameManagerByIndex(kManagerDelayedCallManager, delayed);
    Ref<RederEngine::GameObject> parent = New<RederEngine::GameObject>(Str("parent"));
    Ref<RederEngine::GameObject> child = New<RederEngine::GameObject>(Str("child"));
    child->get_transform()->SetParent(parent->get_transform(), false);
    UIObjectUtil::DestroyDetached(nullptr);
    UIObjectUtil::DestroyDetached(child);
    EXPECT_EQ(0, parent->get_transform()->get_childCount());
    EXPECT_TRUE(RederEngine::Object::OperatorBool(child));
    delayed->RunDueCalls(kRunDynamicFrameRate);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(child));
}

TEST_F(SceneObjectsTest, FillingAMeshStopsAt65000Vertices)
{
    Ref<RE::Mesh> mesh = New<RE::Mesh>();
    Ref<VertexHelper> helper = New<VertexHelper>();
    for (int32_t i = 0; i < 64999; ++i)
        helper->AddVertex(RE::Vector3{float(i), 0, 0}, RE::Color32{255, 255, 255, 255}, RE::Vector2{0, 0});
    helper->AddTriangle(0, 1, 2);
    helper->FillMesh(mesh);
    EXPECT_EQ(64999, mesh->get_vertexCount());

    helper->AddVertex(RE::Vector3{0, 0, 0}, RE::Color32{255, 255, 255, 255}, RE::Vector2{0, 0});
    EXPECT_EQ("System.ArgumentException: Mesh can not have more than 65000 vertices", ThrownText([&] { helper->FillMesh(mesh); }));
    EXPECT_EQ(0, mesh->get_vertexCount());
}
TEST_F(SceneObjectsTest, ABuilderMadeFromAMeshHoldsItsChannelsAndFirstSubMesh)
{
    Ref<VertexHelper> source = New<VertexHelper>();
    for (int32_t i = 0; i < 4; ++i)
        source->AddVertex(RE::Vector3{float(i), 1, 0}, RE::Color32{10, 20, 30, uint8_t(i)}, RE::Vector2{0.5f, float(i)});
    source->AddTriangle(0, 1, 2);
    source->AddTriangle(2, 3, 0);
    Ref<RE::Mesh> mesh = New<RE::Mesh>();
    source->FillMesh(mesh);

    Ref<VertexHelper> copy = New<VertexHelper>(mesh);
    EXPECT_EQ(4, copy->VertexCount());
    EXPECT_EQ(6, copy->IndexCount());
    RE::UIVertex v{};
    copy->ReadVertex(v, 3);
    EXPECT_EQ((std::vector<float>{3, 1, 0, 0.5f, 3, -1}), (std::vector<float>{v.position.x, v.position.y, v.position.z, v.uv0.x, v.uv0.y, v.normal.z}));
    EXPECT_EQ(3, v.color.a);
    Ref<System::Collections::Generic::List<RE::UIVertex>> triangles = New<System::Collections::Generic::List<RE::UIVertex>>();
    copy->ReadTriangleStream(triangles);
    ASSERT_EQ(6, triangles->get_Count());
    EXPECT_EQ(0.0f, (*triangles)[5].position.x);
}
} // namespace
} // namespace UIToolkitTests
