// The vertex builder's streams and quads, the property setter's change test and the font
// settings' clamps.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "packages/ui-toolkit/core/FontSettings.h"
#include "packages/ui-toolkit/core/VertexHelper.h"
#include "packages/ui-toolkit/tests/ToolkitTestRuntime.h"

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine;
using namespace RederEngine::UI;
template<class T>
using List = System::Collections::Generic::List<T>;

class VertexHelperTest : public testing::Test
{
protected:
    void SetUp() override { StartToolkitScripting(); }

    static UIVertex Corner(float x, float y)
    {
        UIVertex v = UIVertex::Default();
        v.position = Vector3{x, y, 0};
        v.uv0 = Vector2{x, y};
        return v;
    }
    static Ref<System::Array<UIVertex>> Quad(float x)
    {
        Ref<System::Array<UIVertex>> quad = System::Array<UIVertex>::New(4);
        (*quad)[0] = Corner(x, 0);
        (*quad)[1] = Corner(x, 1);
        (*quad)[2] = Corner(x + 1, 1);
        (*quad)[3] = Corner(x + 1, 0);
        return quad;
    }
    static std::vector<int32_t> Indices(VertexHelper& helper)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < helper.IndexCount(); ++i)
            out.push_back((*helper.indices)[i]);
        return out;
    }
};

TEST_F(VertexHelperTest, ANewBuilderIsEmptyAndBorrowsNothing)
{
    Ref<VertexHelper> helper = New<VertexHelper>();
    EXPECT_EQ(0, helper->VertexCount());
    EXPECT_EQ(0, helper->IndexCount());
    helper->Clear();
    EXPECT_FALSE(helper->listsReady);
}

TEST_F(VertexHelperTest, ShortVertexFormsTakeTheDefaults)
{
    Ref<VertexHelper> helper = New<VertexHelper>();
    helper->AddVertex(Vector3{1, 2, 3}, Color32{255, 0, 0, 255}, Vector2{0.5f, 0.5f});
    UIVertex record = Corner(4, 5);
    record.uv2 = Vector2{7, 7};
    record.uv3 = Vector2{8, 8};
    helper->AddVertex(record);
    UIVertex v{};
    helper->ReadVertex(v, 0);
    EXPECT_EQ(0.0f, v.uv1.x);
    EXPECT_EQ(-1.0f, v.normal.z);
    EXPECT_EQ(1.0f, v.tangent.x);
    EXPECT_EQ(-1.0f, v.tangent.w);
    helper->ReadVertex(v, 1);
    EXPECT_EQ(0.0f, v.uv2.x);
    EXPECT_EQ(0.0f, v.uv3.y);
    EXPECT_EQ(4.0f, v.position.x);
}

TEST_F(VertexHelperTest, TheUtilityAddsAllEightAttributesUnchanged)
{
    Ref<VertexHelper> helper = New<VertexHelper>();
    VertexUtility::AddVert(helper, Vector3{1, 2, 3}, Color32{1, 2, 3, 4}, Vector2{1, 1}, Vector2{2, 2}, Vector2{3, 3}, Vector2{4, 4}, Vector3{0, 1, 0},
                           Vector4{0, 0, 1, 1});
    UIVertex v{};
    helper->ReadVertex(v, 0);
    EXPECT_EQ(3.0f, v.uv2.x);
    EXPECT_EQ(4.0f, v.uv3.y);
    EXPECT_EQ(1.0f, v.normal.y);
    EXPECT_EQ(1.0f, v.tangent.z);
    EXPECT_EQ(4, v.color.a);
}

TEST_F(VertexHelperTest, QuadsAndStreams)
{
    Ref<VertexHelper> helper = New<VertexHelper>();
    helper->AddQuad(Quad(0));
    helper->AddQuad(Quad(2));
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}), Indices(*helper));

    Ref<List<UIVertex>> triangles = New<List<UIVertex>>();
    helper->ReadTriangleStream(triangles);
    ASSERT_EQ(12, triangles->get_Count());
    const float corners[] = {0, 0, 1, 1, 1, 0}; // x of corners 0, 1, 2, 2, 3, 0
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(corners[i], (*triangles)[i].position.x) << i;

    // Vertices replaced, indices appended.
    Ref<List<UIVertex>> stream = New<List<UIVertex>>();
    stream->Add(Corner(9, 9));
    Ref<List<int32_t>> more = New<List<int32_t>>();
    more->Add(0);
    helper->AddStream(stream, more);
    EXPECT_EQ(1, helper->VertexCount());
    EXPECT_EQ(13, helper->IndexCount());

    helper->AddTriangleStream(triangles);
    EXPECT_EQ(12, helper->VertexCount());
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < 12; ++i)
        expected.push_back(i);
    EXPECT_EQ(expected, Indices(*helper));

    helper->Dispose();
    EXPECT_FALSE(helper->listsReady);
    EXPECT_EQ(0, helper->VertexCount());
}

TEST_F(VertexHelperTest, ThePropertySetterStoresOnlyChanges)
{
    Color stored{1, 0, 0, 1};
    EXPECT_FALSE(PropertySetter::SetColor(stored, Color{1, 0, 0, 1}));
    EXPECT_TRUE(PropertySetter::SetColor(stored, Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(0.5f, stored.a);
    int32_t count = 3;
    EXPECT_FALSE(PropertySetter::SetValue(count, 3));
    EXPECT_TRUE(PropertySetter::SetValue(count, 4));
    float unset = std::nanf("");
    EXPECT_FALSE(PropertySetter::SetValue(unset, std::nanf(""))) << "NaN equals NaN";
    Ref<System::Object> reference;
    EXPECT_FALSE(PropertySetter::SetReference(reference, Ref<System::Object>()));
    Ref<System::Object> made = New<VertexHelper>();
    EXPECT_TRUE(PropertySetter::SetReference(reference, made));
    EXPECT_FALSE(PropertySetter::SetReference(reference, made));
}
TEST(FontSettings, StoredSizesAreClampedAroundTheSize)
{
    StartToolkitScripting();
    struct Case
    {
        int32_t size, minimum, maximum, size2, minimum2, maximum2;
    };
    const Case cases[] = {{500, 600, 5, 300, 300, 300}, {-2, 4, 400, 0, 0, 300}, {20, 10, 40, 20, 10, 40}};
    for (const Case& c : cases)
    {
        Ref<FontSettings> settings = FontSettings::Default();
        settings->fontSize = c.size;
        settings->bestFitMinSize = c.minimum;
        settings->bestFitMaxSize = c.maximum;
        settings->OnAfterDeserialize();
        EXPECT_EQ(c.size2, settings->fontSize);
        EXPECT_EQ(c.minimum2, settings->bestFitMinSize);
        EXPECT_EQ(c.maximum2, settings->bestFitMaxSize);
    }
    Ref<FontSettings> defaults = FontSettings::Default();
    EXPECT_EQ(14, defaults->fontSize);
    EXPECT_TRUE(defaults->richText);
    EXPECT_EQ(1.0f, defaults->lineSpacing);
}
} // namespace
} // namespace UIToolkitTests
