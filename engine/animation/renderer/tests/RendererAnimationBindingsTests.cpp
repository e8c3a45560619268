#include <gtest/gtest.h>
#include <cmath>
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/animation/components/RavidezAnimation.h"
#include "engine/animation/renderer/RendererAnimationBindings.h"
#include "engine/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/renderer/LineRenderer.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/renderer/TrailRenderer.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"

TEST(RendererAnimationBindingsTests, MaterialSlotPathsBindObjectReferenceCurvesWithNonNegativeIndices)
{
    struct Case { const char* path; bool objectReference; bool binds; uint32_t index; };
    const Case cases[] = {
        {"m_Materials.Array.data[3]", true, true, 3},
        {"m_Materials.Array.data[ +12]", true, true, 12},
        {"m_Materials.Array.data[3]", false, false, 0},
        {"m_Materials.Array.data[-1]", true, false, 0},
        {"m_Materials.Array.data[-5]", true, false, 0},
        {"m_Materials.Array.data[x]", true, false, 0},
        {"m_Materials.Array.data[3", true, false, 0},
        {"m_Material.Array.data[3]", true, false, 0},
    };
    for (const Case& c : cases)
    {
        uint32_t attribute = 77;
        EXPECT_EQ(ParseMaterialSlotPath(core::string(c.path), c.objectReference, attribute), c.binds) << c.path;
        if (c.binds)
        {
            EXPECT_EQ(attribute, c.index) << c.path;
        }
    }
}

TEST(RendererAnimationBindingsTests, MaterialPropertyPathsAddressOneComponentOrAFloat)
{
    struct Case { const char* path; bool binds; uint32_t kind; uint32_t component; };
    const Case cases[] = {
        {"material._Color.b", true, kMaterialPropertyColorComponent, 2},
        {"material._Color.z", true, kMaterialPropertyVectorComponent, 2},
        {"material._Color.a", true, kMaterialPropertyColorComponent, 3},
        {"material._Glossiness", true, kMaterialPropertyFloat, 0},
        {"material._Color.rg", false, 0, 0},
        {"material._Color.q", false, 0, 0},
        {"material._Color.", false, 0, 0},
        {"materials._Color.r", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        uint32_t attribute = 0;
        EXPECT_EQ(ParseMaterialPropertyPath(core::string(c.path), false, attribute), c.binds) << c.path;
        if (!c.binds)
            continue;
        EXPECT_EQ(MaterialPropertyKindOf(attribute), c.kind) << c.path;
        EXPECT_EQ(MaterialPropertyComponent(attribute), c.component) << c.path;
    }
    uint32_t ignored = 0;
    EXPECT_FALSE(ParseMaterialPropertyPath(core::string("material._Glossiness"), true, ignored));

    uint32_t color = 0, vector = 0;
    ASSERT_TRUE(ParseMaterialPropertyPath(core::string("material._Color.b"), false, color));
    ASSERT_TRUE(ParseMaterialPropertyPath(core::string("material._Color.z"), false, vector));
    EXPECT_EQ(color & kMaterialPropertyNameMask, vector & kMaterialPropertyNameMask);
    const uint32_t bound = BindMaterialPropertyAttribute(color);
    EXPECT_EQ(bound & kMaterialPropertyNameMask, uint32_t(GetShaderPropertyID("_Color")) & kMaterialPropertyNameMask);
    EXPECT_EQ(bound >> 28, color >> 28);
}

TEST(RendererAnimationBindingsTests, PlainFieldCurveValuesRoundAndThreshold)
{
    EXPECT_EQ(SortingOrderFromCurveValue(-1.5f), -1);
    EXPECT_EQ(SortingOrderFromCurveValue(2.5f), 3);
    EXPECT_EQ(SortingOrderFromCurveValue(2.49f), 2);
    EXPECT_EQ(SortingOrderFromCurveValue(1e9f), 32767);
    EXPECT_EQ(SortingOrderFromCurveValue(-1e9f), -32768);
    EXPECT_EQ(SortingOrderFromCurveValue(std::nanf("")), 0);
    EXPECT_FALSE(ReceiveShadowsFromCurveValue(0.0005f));
    EXPECT_FALSE(ReceiveShadowsFromCurveValue(-0.001f));
    EXPECT_TRUE(ReceiveShadowsFromCurveValue(0.002f));
    EXPECT_TRUE(ReceiveShadowsFromCurveValue(-1.0f));
}

TEST(RendererAnimationBindingsTests, GenericPropertyBindingFindsEntriesByPathCrc)
{
    GenericPropertyBindingT<16> binding;
    auto get = [](Object&) { return 0.0f; };
    auto set = [](Object&, float) {};
    binding.Register("m_ReceiveShadows", get, set, kAnimationBoolValue, false);
    binding.Register("m_SortingOrder", get, set, kAnimationIntValue, true);

    GenericBinding generic;
    ASSERT_TRUE(binding.GenerateBinding(core::string("m_SortingOrder"), false, generic));
    EXPECT_EQ(generic.attribute, ComputeCrc32("m_SortingOrder"));
    EXPECT_EQ(generic.isDiscreteCurve, 1);
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_SortingOrder"), true, generic));
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_SortingLayer"), false, generic));

    GenericBinding shadows;
    ASSERT_TRUE(binding.GenerateBinding(core::string("m_ReceiveShadows"), false, shadows));
    EXPECT_EQ(shadows.isDiscreteCurve, 0);
    shadows.isPPtrCurve = 1;
    BoundCurve bound;
    // Refused before the target is looked at.
    alignas(Object) unsigned char storage[sizeof(Object)] = {};
    EXPECT_EQ(binding.BindValue(*reinterpret_cast<Object*>(storage), shadows, bound), nullptr);
}

// A curve of a renderer as the animation system binds it: through the bindings the renderer module
// handed to the animation module.
class RendererCurveTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        CreateAnimationModule();
        RegisterRendererAnimationBindings();
    }
    void TearDown() override
    {
        DestroyAnimationModule();
        RendererTest::TearDown();
    }
    BoundProperty Bind(MeshRenderer& renderer, const char* attribute, bool objectReference)
    {
        GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
        const GenericBinding binding = cache.CreateGenericBinding(core::string(), TypeOf<MeshRenderer>(), 0, core::string(attribute), objectReference);
        BoundProperty bound;
        cache.Bind(binding, TransformOf(renderer), bound);
        return bound;
    }
};

TEST_F(RendererCurveTest, ClipsAnimateSortingOrderReceiveShadowsMaterialSlotsAndProperties)
{
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetMaterialCount(2);
    renderer.SetMaterial(4001, 0);

    BoundProperty order = Bind(renderer, "m_SortingOrder", false);
    ASSERT_NE(order.customBinding, nullptr);
    SetFloatValue(order, 2.5f);
    EXPECT_EQ(renderer.GetSortingOrder(), 3);
    SetFloatValue(order, -1.5f);
    EXPECT_EQ(renderer.GetSortingOrder(), -1);
    EXPECT_EQ(GetFloatValue(order), -1.0f);

    BoundProperty shadows = Bind(renderer, "m_ReceiveShadows", false);
    ASSERT_NE(shadows.customBinding, nullptr);
    SetFloatValue(shadows, 1.0f);
    EXPECT_TRUE(renderer.GetReceiveShadows());
    SetFloatValue(shadows, 0.0005f);
    EXPECT_FALSE(renderer.GetReceiveShadows());

    BoundProperty slot = Bind(renderer, "m_Materials.Array.data[1]", true);
    ASSERT_NE(slot.customBinding, nullptr);
    SetPPtrValue(slot, 4002);
    EXPECT_EQ(renderer.GetMaterialID(1), 4002);
    EXPECT_EQ(GetPPtrValue(slot), 4002);
    // A slot past the renderer's materials binds, but takes nothing and reads 0.
    BoundProperty beyond = Bind(renderer, "m_Materials.Array.data[3]", true);
    ASSERT_NE(beyond.customBinding, nullptr);
    SetPPtrValue(beyond, 4003);
    EXPECT_EQ(renderer.GetMaterialCount(), 2);
    EXPECT_EQ(GetPPtrValue(beyond), 0);

    // Colour and vector components of one property reach the same value in the renderer's block.
    BoundProperty blue = Bind(renderer, "material._Color.b", false);
    BoundProperty z = Bind(renderer, "material._Color.z", false);
    ASSERT_NE(blue.customBinding, nullptr);
    ASSERT_NE(z.customBinding, nullptr);
    SetFloatValue(z, 0.25f);
    ASSERT_NE(renderer.GetPropertyBlockSheet(), nullptr);
    const ShaderPropertySheet& block = *renderer.GetPropertyBlockSheet();
    const int color = block.FindVector(GetShaderPropertyID("_Color"));
    ASSERT_GE(color, 0);
    EXPECT_EQ(block.GetVector(color), Vector4f(0, 0, 0.25f, 0));
    EXPECT_EQ(GetFloatValue(blue), 0.25f);
    BoundProperty gloss = Bind(renderer, "material._Glossiness", false);
    SetFloatValue(gloss, 0.75f);
    EXPECT_EQ(GetFloatValue(gloss), 0.75f);
    // A property neither the block nor any material has reads 0.
    EXPECT_EQ(GetFloatValue(Bind(renderer, "material._Missing.x", false)), 0.0f);
}

TEST_F(RendererCurveTest, ClipsAnimateTheWidthMultiplierOfLinesAndTrails)
{
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    auto animate = [&](auto& renderer, const TypeRecord* type) {
        const GenericBinding binding = cache.CreateGenericBinding(core::string(), type, 0, core::string("m_Parameters.widthMultiplier"), false);
        BoundProperty bound;
        cache.Bind(binding, TransformOf(renderer), bound);
        if (bound.customBinding == nullptr)
            return -1.0f;
        SetFloatValue(bound, 2.5f);
        return renderer.GetWidthMultiplier();
    };
    EXPECT_EQ(animate(*MakeGameObject("Line", {"Transform", "LineRenderer"}).QueryComponent<LineRenderer>(), TypeOf<LineRenderer>()), 2.5f);
    EXPECT_EQ(animate(*MakeGameObject("Trail", {"Transform", "TrailRenderer"}).QueryComponent<TrailRenderer>(), TypeOf<TrailRenderer>()), 2.5f);
}

TEST_F(RendererCurveTest, ClipsAnimateACamerasFieldOfViewAndFocalLength)
{
    Camera& camera = *MakeGameObject("Camera", {"Transform", "Camera"}).QueryComponent<Camera>();
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    auto bind = [&](const char* attribute) {
        const GenericBinding binding = cache.CreateGenericBinding(core::string(), TypeOf<Camera>(), 0, core::string(attribute), false);
        BoundProperty bound;
        cache.Bind(binding, *camera.GetGameObject().GetTransform(), bound);
        return bound;
    };
    BoundProperty fieldOfView = bind("field of view");
    BoundProperty focalLength = bind("m_FocalLength");
    ASSERT_NE(fieldOfView.customBinding, nullptr);
    ASSERT_NE(focalLength.customBinding, nullptr);
    SetFloatValue(fieldOfView, 45.0f);
    EXPECT_FLOAT_EQ(camera.GetFieldOfView(), 45.0f);
    EXPECT_FLOAT_EQ(GetFloatValue(fieldOfView), 45.0f);
    SetFloatValue(focalLength, 35.0f);
    EXPECT_FLOAT_EQ(camera.GetFocalLength(), 35.0f);
    EXPECT_FLOAT_EQ(GetFloatValue(focalLength), 35.0f);
}

TEST_F(RendererCurveTest, ClipsAnimateATrailsWidthLeavingAnotherHolderOfItsParametersAlone)
{
    TrailRenderer& trail = *MakeGameObject("Trail", {"Transform", "TrailRenderer"}).QueryComponent<TrailRenderer>();
    auto bind = [&] {
        GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
        const GenericBinding binding =
            cache.CreateGenericBinding(core::string(), TypeOf<TrailRenderer>(), 0, core::string("m_Parameters.widthMultiplier"), false);
        BoundProperty bound;
        cache.Bind(binding, *trail.GetGameObject().GetTransform(), bound);
        return bound;
    };
    BoundProperty width = bind();
    ASSERT_NE(width.customBinding, nullptr);
    // Another trail holding the same parameters keeps its width.
    LineParameters& shared = const_cast<LineParameters&>(trail.GetParameters());
    shared.AddRef();
    SetFloatValue(width, 2.5f);
    EXPECT_FLOAT_EQ(trail.GetParameters().widthMultiplier, 2.5f);
    EXPECT_FLOAT_EQ(GetFloatValue(width), 2.5f);
    EXPECT_FLOAT_EQ(shared.widthMultiplier, 1.0f);
    shared.Release();
}
