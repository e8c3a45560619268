// Shapes on the real engine with a fixed clock: game objects, meshes, renderers, materials and
// textures (on a recording device) and the 2D colliders. Each Frame advances the clock by 1/60 s
// and runs the delayed calls (destruction).
#pragma once
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "game/world/tiles/TileGridMesh.h"
#include "game/characters/rig/FrameAtlas.h"
#include "game/world/shapes/ShapeMesh.h"
#include "game/world/shapes/ShapeStyle.h"

class DelayedCallManager;
class ManualClock;
class TimeManager;

// The test programs' own classes (probes), in an assembly of their own.
void RegisterShapeTestsAssembly(ManagedAssemblyBuilder& assembly);

namespace ShapeTests
{
class ShapeWorldTest : public testing::Test
{
protected:
    using Vector2 = RederEngine::Vector2;

    void SetUp() override;
    void TearDown() override;
    void Frame(int32_t count = 1);
    // The engine's generator from a fixed seed.
    static void Seed(uint32_t seed);

    // An atlas on a 512 x 256 texture whose frames are given in pixels (x, y, width, height).
    Ref<FrameAtlas> MakeAtlas(std::initializer_list<RederEngine::Rect> frames);
    // Four sides, each with the same three lists: the frames of the atlas by index.
    Ref<ShapeStyle> MakeStyle(Ref<FrameAtlas> atlas, std::initializer_list<int32_t> caps, std::initializer_list<int32_t> bodies);
    Ref<ShapeMesh> MakeShape(Ref<ShapeStyle> style, std::initializer_list<Vector2> points);
    // A material whose main texture has the size.
    Ref<RederEngine::Material> MakeMaterial(int32_t width = 4, int32_t height = 4);
    // A shader of one pass with a main texture property.
    static Ref<RederEngine::Shader> MakeShader(const char* name);
    // A registered tile set on a texture of the size, in a fresh mesh cache when there is none.
    Ref<TileSet> MakeTileSet(int32_t width, int32_t height, int32_t tile, int32_t spacing = 0, int32_t margin = 0);
    // An empty grid of the set, auto refresh on.
    Ref<TileGridMesh> MakeGrid(Ref<TileSet> tileSet, int32_t columns, int32_t rows);

    ManualClock* m_Clock = nullptr;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
};
} // namespace ShapeTests
