#include <gtest/gtest.h>
#include <cmath>
#include "engine/animation/renderer/RendererAnimationBindings.h"
#include "engine/shaders/ShaderPropertyName.h"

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
    EXPECT_EQ(generic.isIntCurve, 1);
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_SortingOrder"), true, generic));
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_SortingLayer"), false, generic));

    GenericBinding shadows;
    ASSERT_TRUE(binding.GenerateBinding(core::string("m_ReceiveShadows"), false, shadows));
    EXPECT_EQ(shadows.isIntCurve, 0);
    shadows.isPPtrCurve = 1;
    BoundCurve bound;
    // Refused before the target is looked at.
    alignas(Object) unsigned char storage[sizeof(Object)] = {};
    EXPECT_EQ(binding.BindValue(*reinterpret_cast<Object*>(storage), shadows, bound), nullptr);
}
