// The GUI layer over a test element kind: registration applied at render, drawing by depth within
// the culling mask, and hit tests.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/render/layers/GUIElement.h"
#include "engine/render/layers/GUILayer.h"
#include "engine/render/tests/RenderTestSupport.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/shaders/ShaderPassContext.h"

// An element covering a fixed screen rectangle that records its draws.
class GUITestElement : public GUIElement
{
    REDER_DECLARE_CLASS(GUITestElement, GUIElement)
    REDER_DECLARE_TRANSFER()
public:
    explicit GUITestElement(MemLabelId label) : GUIElement(label) {}
    void RenderGUIElement(const Rectf& rect, ShaderPassContext&) override
    {
        s_Drawn.push_back(GetName());
        s_LastRect = rect;
    }
    Rectf GetScreenRect(const Rectf&) override { return screenRect; }

    Rectf screenRect;
    static inline std::vector<std::string> s_Drawn;
    static inline Rectf s_LastRect;
};

template<class TransferFunction>
void GUITestElement::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

REDER_IMPLEMENT_CLASS(GUITestElement, "GUITestElement", "", 1900001, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(GUITestElement)

void RegisterGUITestElementClass()
{
    GUITestElement::RegisterClass("Test");
}

namespace
{
class GUILayerTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        Camera& camera = MakeCamera();
        m_Camera = &camera;
        core::string error;
        m_Layer = static_cast<GUILayer*>(AddComponentByName(camera.GetGameObject(), "GUILayer", error));
        ASSERT_NE(nullptr, m_Layer) << error.c_str();
        GUITestElement::s_Drawn.clear();
    }
    void TearDown() override
    {
        CameraTest::TearDown();
        GetGUIElementManager()->ApplyPendingChanges();   // the removals of the destroyed elements
    }
    GUITestElement& MakeElement(const char* name, Rectf rect, float z, uint32_t layer = 0)
    {
        GameObject* gameObject = CreateGameObject(name, {"Transform", "GUITestElement"});
        m_GameObjects.push_back(gameObject);
        gameObject->SetLayer(layer);
        gameObject->GetTransform()->SetLocalPosition(Vector3f(0, 0, z));
        GUITestElement& element = *gameObject->QueryComponent<GUITestElement>();
        element.screenRect = rect;
        return element;
    }
    void Render(uint32_t mask)
    {
        ShaderPassContext context;
        m_Layer->Render(mask, context, Rectf(0, 0, 1000, 500));
    }
    GUIElement* Hit(float x, float y) { return m_Layer->HitTest(Vector2f(x, y)); }

    Camera* m_Camera = nullptr;
    GUILayer* m_Layer = nullptr;
};

TEST_F(GUILayerTest, ChangesApplyInOrderAtTheNextRender)
{
    GUITestElement& shown = MakeElement("shown", Rectf(0, 0, 10, 10), 0);
    GUITestElement& toggled = MakeElement("toggled", Rectf(0, 0, 10, 10), 0);
    toggled.SetEnabled(false);
    EXPECT_EQ(0u, GetGUIElementManager()->GetElements().size());   // nothing applied before a render
    Render(~0u);
    const GUIElementSet& elements = GetGUIElementManager()->GetElements();
    EXPECT_EQ(std::vector<InstanceID>{shown.GetInstanceID()}, std::vector<InstanceID>(elements.begin(), elements.end()));
    EXPECT_EQ(std::vector<std::string>{"shown"}, GUITestElement::s_Drawn);
}

TEST_F(GUILayerTest, DrawsByLocalZWithinTheCullingMask)
{
    MakeElement("far", Rectf(), 5);
    MakeElement("near", Rectf(), -1);
    MakeElement("layer 2", Rectf(), 2, 2);
    MakeElement("layer 3", Rectf(), 0, 3);
    Render(1u | 4u);
    EXPECT_EQ((std::vector<std::string>{"near", "layer 2", "far"}), GUITestElement::s_Drawn);
}

TEST_F(GUILayerTest, ACameraDrawsItsGUILayerOnlyWhileTheLayerIsEnabled)
{
    MakeElement("shown", Rectf(), 0);
    m_Camera->StandaloneRender(0, nullptr, "");
    EXPECT_EQ(std::vector<std::string>{"shown"}, GUITestElement::s_Drawn);
    GUITestElement::s_Drawn.clear();
    m_Layer->SetEnabled(false);
    m_Camera->StandaloneRender(0, nullptr, "");
    EXPECT_TRUE(GUITestElement::s_Drawn.empty());
}

// A stereo render lays the GUI out in the device's viewport, any other in the camera's rectangle.
TEST_F(GUILayerTest, StereoRendersLayTheGUIOutInTheDeviceViewport)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    MakeElement("shown", Rectf(), 0);
    m_Camera->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    // What the eye set-up leaves on the device by the time the GUI draws.
    GetCameraRenderHooks().afterRender = [](Camera&) { GetGfxDevice()->SetViewport(RectInt{1, 2, 30, 40}); };
    const Rectf screen = m_Camera->GetScreenPixelRect(true);
    struct Case
    {
        uint32_t flags;
        Rectf expected;
    };
    for (const Case& c : {Case{0u, screen}, Case{kRenderFlagSinglePassStereo, Rectf(1, 2, 30, 40)}, Case{kRenderFlagMultiview, Rectf(1, 2, 30, 40)},
                          Case{kRenderFlagInstancedStereo, Rectf(1, 2, 30, 40)}})
    {
        SCOPED_TRACE(c.flags);
        GUITestElement::s_LastRect = Rectf();
        m_Camera->StandaloneRender(c.flags, nullptr, "");
        EXPECT_EQ(GUITestElement::s_LastRect, c.expected);
    }
    GetCameraRenderHooks().afterRender = nullptr;
    SetGfxDevice(nullptr);
    EXPECT_NE(screen, Rectf(1, 2, 30, 40));
}

TEST_F(GUILayerTest, HitTestsAreHalfOpenTopmostFirstAndSkipLayer2)
{
    GUITestElement& low = MakeElement("low", Rectf(100, 100, 50, 20), 1);
    GUITestElement& high = MakeElement("high", Rectf(120, 100, 50, 20), 3);
    GUITestElement& tied = MakeElement("tied", Rectf(120, 100, 50, 20), 3);
    // Equal z: the lower instance ID wins.
    GUITestElement* top = high.GetInstanceID() < tied.GetInstanceID() ? &high : &tied;
    MakeElement("layer 2", Rectf(0, 0, 1000, 500), 9, 2);
    Render(~0u);
    struct Case
    {
        float x, y;
        GUIElement* expected;
    };
    for (const Case& c : {Case{100, 100, &low}, Case{149.9f, 119.9f, top}, Case{170, 110, nullptr}, Case{130, 120, nullptr},
                          Case{119, 110, &low}, Case{5, 5, nullptr}})
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(c.expected, Hit(c.x, c.y));
    }
}

TEST_F(GUILayerTest, PointsOutsideTheCameraViewportHitNothing)
{
    m_Camera->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    GUITestElement& element = MakeElement("full", Rectf(0, 0, 1000, 500), 0);
    Render(~0u);
    EXPECT_EQ(nullptr, Hit(100, 100));
    // The right half maps onto the whole screen: 750 is the middle.
    element.screenRect = Rectf(500, 0, 1, 500);
    EXPECT_EQ(&element, Hit(750, 10));
}
} // namespace
