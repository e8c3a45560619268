// The graphic raycaster over a drawn canvas on an 800 x 600 screen: which graphics a pointer
// hits, the viewport's edges, graphics turned away, camera canvases without a camera, and the
// physics bridge of a player without physics modules.
#include <string>
#include <tuple>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/core/Transform.h"
#include "api/ui/Canvas.h"
#include "engine/textures/ScreenManager.h"
#include "engine/ui/CanvasManager.h"
#include "engine/ui/bindings/UIBindings.h"
#include "packages/ui-toolkit/core/PhysicsRaycastBridge.h"
#include "packages/ui-toolkit/events/GraphicRaycaster.h"
#include "packages/ui-toolkit/events/PhysicsRaycaster.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

REDER_CLASS_BEGIN(UIToolkitTests::ScriptedPhysics, "UIToolkitTests", "ScriptedPhysics")
    REDER_METHOD(RaycastAll);
    REDER_METHOD(RaycastNonAlloc);
REDER_CLASS_END()

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;

class RaycastScreen : public ScreenManager
{
public:
    int32_t GetWidth() const override { return 800; }
    int32_t GetHeight() const override { return 600; }
};

class GraphicRaycasterTest : public ToolkitSceneTest
{
protected:
    void SetUp() override
    {
        ToolkitSceneTest::SetUp();
        SetScreenManagerFactory([]() -> ScreenManager* { return new RaycastScreen(); });
        CreateScreenManager();
        InstallCanvasWillRenderEvent();
        m_Root = CreateGameObject("Canvas", {"RectTransform", "Canvas"});
        Managed(m_Root)->GetComponent<RE::Canvas>()->set_renderMode(RE::RenderMode::ScreenSpaceOverlay);
        m_Raycaster = Managed(m_Root)->AddComponent<GraphicRaycaster>();
        m_System = static_cast<RE::GameObject*>(GetOrCreateManagedObject(CreateGameObject("Events", {"Transform"})))->AddComponent<EventSystem>();
    }
    void TearDown() override
    {
        ::UI::GetCanvasHostHooks().sendWillRenderCanvases = nullptr;
        ToolkitSceneTest::TearDown();
        DestroyScreenManager();
        SetScreenManagerFactory(nullptr);
    }
    static Ref<RE::GameObject> Managed(::GameObject* native) { return static_cast<RE::GameObject*>(GetOrCreateManagedObject(native)); }
    Ref<RE::GameObject> Quad(const char* name, RE::Vector2 size)
    {
        ::GameObject* made = CreateGameObject(name, {"RectTransform", "CanvasRenderer"});
        made->GetTransform()->SetParent(m_Root->GetTransform(), false);
        Managed(made)->GetComponent<RE::RectTransform>()->set_sizeDelta(size);
        Managed(made)->AddComponent<QuadGraphic>();
        return Managed(made);
    }
    void Draw()
    {
        ::UI::GetCanvasManager().UpdateCanvases();
        m_Root->QueryComponent< ::UI::Canvas>()->WaitForBatches();
    }
    std::vector<std::string> Hits(RE::Vector2 position)
    {
        Ref<PointerEventRecord> pointer = New<PointerEventRecord>(m_System);
        pointer->position = position;
        Ref<System::Collections::Generic::List<RaycastResult>> results = New<System::Collections::Generic::List<RaycastResult>>();
        m_Raycaster->Raycast(pointer, results);
        std::vector<std::string> names;
        for (int32_t i = 0; i < results->get_Count(); ++i)
        {
            names.push_back(results->get_Item(i).GameObject()->get_name()->ToUtf8());
            m_LastDistance = results->get_Item(i).distance;
        }
        return names;
    }

    ::GameObject* m_Root = nullptr;
    Ref<GraphicRaycaster> m_Raycaster;
    Ref<EventSystem> m_System;
    float m_LastDistance = -1;
};

TEST_F(GraphicRaycasterTest, TheFrontGraphicComesFirstAndThePointerMayLieOnTheViewportEdge)
{
    Quad("Back", RE::Vector2{2000, 2000});
    Quad("Front", RE::Vector2{200, 100});
    Draw();
    EXPECT_EQ((std::vector<std::string>{"Front", "Back"}), Hits({400, 300}));
    const std::vector<std::tuple<RE::Vector2, size_t>> edges = {
        {{800, 0}, 1}, {{0, 600}, 1}, {{800.5f, 300}, 0}, {{801, 300}, 0}, {{400, -1}, 0}};
    for (const auto& [position, count] : edges)
        EXPECT_EQ(count, Hits(position).size()) << position.x << ", " << position.y;
    EXPECT_EQ(0, m_Raycaster->get_sortOrderPriority()) << "an overlay canvas ranks by its sorting order";
}

TEST_F(GraphicRaycasterTest, AGraphicTurnedEdgeOnOrAwayIsDroppedUnlessBackFacesCount)
{
    Ref<RE::GameObject> quad = Quad("Turned", RE::Vector2{2000, 2000});
    Draw();
    for (float degrees : {90.0f, 180.0f})
    {
        quad->get_transform()->set_localEulerDegrees(RE::Vector3{0, degrees, 0});
        EXPECT_TRUE(Hits({400, 300}).empty()) << degrees;
    }
    quad->get_transform()->set_localEulerDegrees(RE::Vector3{0, 80, 0});
    EXPECT_EQ(1u, Hits({400, 300}).size());
    quad->get_transform()->set_localEulerDegrees(RE::Vector3{0, 180, 0});
    m_Raycaster->set_ignoreReversedGraphics(false);
    EXPECT_EQ(1u, Hits({400, 300}).size());
}

TEST_F(GraphicRaycasterTest, ACameraCanvasWithoutACameraRaycastsLikeAnOverlay)
{
    Managed(m_Root)->GetComponent<RE::Canvas>()->set_renderMode(RE::RenderMode::ScreenSpaceCamera);
    Quad("Quad", RE::Vector2{2000, 2000});
    Draw();
    EXPECT_EQ(nullptr, m_Raycaster->EventCamera().Get());
    EXPECT_EQ(1u, Hits({400, 300}).size());
    EXPECT_EQ(0.0f, m_LastDistance);
}

TEST_F(GraphicRaycasterTest, WithoutPhysicsModulesTheBridgeFindsNoQueryAndNothingBlocks)
{
    Ref<PhysicsRaycastBridge> bridge = PhysicsRaycastBridge::Instance();
    EXPECT_FALSE(bridge->HasRaycast3D() || bridge->HasRaycast2D() || bridge->HasRaycastAll3D());
    EXPECT_FALSE(bridge->HasRaycastNonAlloc3D() || bridge->HasRayIntersectionAll2D() || bridge->HasRayIntersectionNonAlloc2D());
    EXPECT_EQ(nullptr, bridge->RaycastAll3D(RE::Ray{}, 10, -1).Get());
    EXPECT_EQ(0, bridge->RayIntersectionNonAlloc2D(RE::Ray{}, nullptr, 10, -1));
    EXPECT_EQ(bridge.Get(), PhysicsRaycastBridge::Instance().Get());

    Managed(m_Root)->GetComponent<RE::Canvas>()->set_renderMode(RE::RenderMode::ScreenSpaceCamera);
    m_Raycaster->set_blockingObjects(BlockerKinds::All);
    Quad("Quad", RE::Vector2{2000, 2000});
    Draw();
    EXPECT_EQ(1u, Hits({400, 300}).size());
}

TEST_F(GraphicRaycasterTest, APhysicsRaycasterNeedsACameraAndThePointerInsideItsPixelRect)
{
    Ref<PhysicsRaycaster> lone = Managed(CreateGameObject("Lone", {"Transform"}))->AddComponent<Physics2DRaycaster>();
    EXPECT_TRUE(RE::Object::OperatorBool(lone->EventCamera().Get())) << "a physics raycaster brings its camera";
    Ref<PointerEventRecord> pointer = New<PointerEventRecord>(m_System);
    RE::Ray ray{};
    int32_t display = 0;
    float distance = 0;

    // The camera sees the whole 800 x 600 screen.
    Ref<PhysicsRaycaster> viewed = Managed(CreateGameObject("Viewer", {"Transform", "Camera"}))->AddComponent<PhysicsRaycaster>();
    viewed->set_eventMask(0x0F);
    EXPECT_EQ(viewed->EventCamera()->get_cullingMask() & 0x0F, viewed->EffectiveMask());
    const std::vector<std::tuple<RE::Vector2, bool>> pointers = {{{0, 0}, true}, {{799.5f, 599.5f}, true}, {{800, 300}, false}, {{400, 600}, false}};
    for (const auto& [position, inside] : pointers)
    {
        pointer->position = position;
        EXPECT_EQ(inside, viewed->ComputeRay(pointer, ray, display, distance)) << position.x << ", " << position.y;
    }
    pointer->position = {400, 300};
    Ref<System::Collections::Generic::List<RaycastResult>> results = New<System::Collections::Generic::List<RaycastResult>>();
    for (int32_t maxHits : {0, 4})
    {
        viewed->set_maxRayIntersections(maxHits);
        viewed->Raycast(pointer, results);
    }
    EXPECT_EQ(0, results->get_Count()) << "without the physics queries nothing is hit";
}

TEST_F(GraphicRaycasterTest, ABufferedCastAfterAFailedAllHitsCastGetsAFreshBuffer)
{
    ManagedClass* scripted = FindManagedClass("UIToolkitTests.dll", "UIToolkitTests", "ScriptedPhysics");
    ASSERT_NE(nullptr, scripted);
    auto method = [&](const char* name) -> ManagedMethod* {
        for (ManagedMethod* m : scripted->Methods())
            if (m->name == name)
                return m;
        return nullptr;
    };
    Ref<PhysicsRaycastBridge> bridge = PhysicsRaycastBridge::Instance();
    bridge->raycastAll3D = method("RaycastAll");
    bridge->raycastNonAlloc3D = method("RaycastNonAlloc");
    Ref<PhysicsRaycaster> viewed = Managed(CreateGameObject("Viewer", {"Transform", "Camera"}))->AddComponent<PhysicsRaycaster>();
    Ref<PointerEventRecord> pointer = New<PointerEventRecord>(m_System);
    pointer->position = {400, 300};
    std::vector<int32_t> counts;
    for (int32_t maxHits : {4, 0, 4})
    {
        Ref<System::Collections::Generic::List<RaycastResult>> results = New<System::Collections::Generic::List<RaycastResult>>();
        viewed->set_maxRayIntersections(maxHits);
        viewed->Raycast(pointer, results);
        counts.push_back(results->get_Count());
    }
    bridge->raycastAll3D = bridge->raycastNonAlloc3D = nullptr;
    EXPECT_EQ((std::vector<int32_t>{1, 0, 1}), counts) << "the failed cast left no buffer, yet the next buffered one has one again";
}
} // namespace
} // namespace UIToolkitTests
