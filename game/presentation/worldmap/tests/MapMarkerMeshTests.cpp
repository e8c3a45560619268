// The level marker's sprite mesh on the engine's own sprites and meshes (the toolkit's world).
#include <gtest/gtest.h>
#include <algorithm>
#include "api/core/GameObject.h"
#include "api/core/Sprite.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/presentation/worldmap/MapLevelMarker.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
using RederEngine::Vector2;
using RederEngine::Vector3;

class MapMarkerMeshTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        m_World.Open(kGameAssembly.fileName);
    }
    void TearDown() override { m_World.Close(); }
    ToolkitTesting::ToolkitWorld m_World;
};

// The mesh takes the sprite's outline at z 0, its triangles widened and its texture coordinates.
TEST_F(MapMarkerMeshTest, TheSpriteMeshCopiesTheSpritesOutlineTrianglesAndCoordinatesAtZeroDepth)
{
    Ref<MapLevelMarker> marker = New<RederEngine::GameObject>(Str("Marker"))->AddComponent<MapLevelMarker>();
    Ref<RederEngine::Sprite> sprite = RederEngine::Sprite::CreateSprite(nullptr, {0.0f, 0.0f, 200.0f, 100.0f}, {0.25f, 0.5f}, 100.0f, 0, 0, {0.0f, 0.0f, 0.0f, 0.0f}, false);
    ASSERT_TRUE(sprite);
    marker->SetSpriteMesh(sprite, nullptr);
    ASSERT_TRUE(marker->spriteMesh);

    Ref<System::Array<Vector2>> outline = sprite->get_vertices();
    Ref<System::Array<Vector3>> vertices = marker->spriteMesh->get_vertices();
    ASSERT_EQ(vertices->get_Length(), outline->get_Length());
    ASSERT_GT(outline->get_Length(), 0);
    float left = 0.0f;
    for (int32_t i = 0; i < vertices->get_Length(); ++i)
    {
        EXPECT_EQ((*vertices)[i].x, (*outline)[i].x) << i;
        EXPECT_EQ((*vertices)[i].y, (*outline)[i].y) << i;
        EXPECT_EQ((*vertices)[i].z, 0.0f) << i;
        left = std::min(left, (*vertices)[i].x);
    }
    EXPECT_FLOAT_EQ(left, -0.5f) << "the pivot sits a quarter into the 2-unit width";

    Ref<System::Array<uint16_t>> narrow = sprite->get_triangles();
    Ref<System::Array<int32_t>> triangles = marker->spriteMesh->get_triangles();
    ASSERT_EQ(triangles->get_Length(), narrow->get_Length());
    for (int32_t i = 0; i < triangles->get_Length(); ++i)
        EXPECT_EQ((*triangles)[i], static_cast<int32_t>((*narrow)[i])) << i;

    Ref<System::Array<Vector2>> coordinates = marker->spriteMesh->get_uv();
    ASSERT_EQ(coordinates->get_Length(), sprite->get_uv()->get_Length());
    for (int32_t i = 0; i < coordinates->get_Length(); ++i)
    {
        EXPECT_EQ((*coordinates)[i].x, (*sprite->get_uv())[i].x) << i;
        EXPECT_EQ((*coordinates)[i].y, (*sprite->get_uv())[i].y) << i;
    }
}

TEST_F(MapMarkerMeshTest, WithoutASpriteTheMarkerKeepsNoMesh)
{
    Ref<MapLevelMarker> marker = New<RederEngine::GameObject>(Str("Marker"))->AddComponent<MapLevelMarker>();
    marker->SetSpriteMesh(nullptr, nullptr);
    EXPECT_FALSE(marker->spriteMesh);
    marker->Update(); // draws nothing and raises nothing
}
} // namespace
