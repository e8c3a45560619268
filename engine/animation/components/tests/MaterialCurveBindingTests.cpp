// Curves on renderer material properties: the attribute forms, the material index prefix, and
// values for a material the renderer does not have.
#include <gtest/gtest.h>
#include "engine/animation/components/MaterialCurveBinding.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/shaders/ShaderPropertyName.h"

namespace
{
class MaterialCurves : public AnimationComponentsTest
{
protected:
    void SetUp() override
    {
        AnimationComponentsTest::SetUp();
        if (!IsShaderPropertyNameTableCreated())
        {
            CreateShaderPropertyNameTable();
            m_OwnsNames = true;
        }
    }
    void TearDown() override
    {
        if (m_OwnsNames)
            DestroyShaderPropertyNameTable();
        AnimationComponentsTest::TearDown();
    }
    bool m_OwnsNames = false;
};

TEST_F(MaterialCurves, AttributesNameAMaterialPropertyAndOneComponent)
{
    struct Case
    {
        const char* attribute;
        int32_t kind, material, component;
        const char* property;
    };
    const Case cases[] = {
        {"[2]._Color.a", kBindMaterialVector, 2, 3, "_Color"},
        {"_MainTex.scale.y", kBindMaterialScaleOffset, 0, 1, "_MainTex"},
        {"_MainTex.offset.x", kBindMaterialScaleOffset, 0, 2, "_MainTex"},
        {"_Glossiness", kBindMaterialFloat, 0, 0, "_Glossiness"},
        {"_Color.r", kBindMaterialVector, 0, 0, "_Color"},
        {"[10]._Tint.z", kBindMaterialVector, 10, 2, "_Tint"},
    };
    for (const Case& c : cases)
    {
        MaterialCurveTarget target;
        ASSERT_TRUE(ParseMaterialCurveAttribute(core::string(c.attribute), target)) << c.attribute;
        EXPECT_EQ(target.kind, c.kind) << c.attribute;
        EXPECT_EQ(target.materialIndex, c.material) << c.attribute;
        EXPECT_EQ(target.component, c.component) << c.attribute;
        EXPECT_EQ(target.propertyID, GetShaderPropertyID(c.property)) << c.attribute;
    }
    // ".rgb" names no single component; the index must be a plain non-negative decimal.
    for (const char* refused : {"_Color.rgb", "[-1]._Color.a", "[x]._Color.a", "[]._Color.a", "[99999999999]._Color.a", "[2]_Color.a", "_Color.q",
                                "_Color.", "[2]."})
    {
        MaterialCurveTarget target;
        EXPECT_FALSE(ParseMaterialCurveAttribute(core::string(refused), target)) << refused;
        EXPECT_EQ(target.kind, kUnbound) << refused;
    }
}

TEST_F(MaterialCurves, ARendererWithoutThatMaterialTakesNoValue)
{
    GameObject& holder = NewGameObject("painted");
    MeshRenderer& renderer = *Add<MeshRenderer>(holder);
    const int count = renderer.GetMaterialCount();
    BoundProperty bound;
    ASSERT_EQ(BindMaterialCurve(renderer, core::string(FormatString("[%d]._Color.a", count).c_str()), bound), kBindMaterialVector);
    EXPECT_EQ(bound.targetObject, &renderer);
    EXPECT_EQ(bound.materialIndex, count);
    EXPECT_FALSE(SetMaterialCurveValue(bound, 0.5f));
    EXPECT_EQ(renderer.GetMaterialCount(), count) << "no material is made for an index it does not have";
}
} // namespace
