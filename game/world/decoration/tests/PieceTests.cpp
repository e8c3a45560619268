// The generated pieces on the real engine: strip meshes and their generator, sprite mesh pieces
// and the texture material set.
#include "api/core/GameObject.h"
#include "api/core/Shader.h"
#include "api/core/Texture.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/decoration/MaterialSet.h"
#include "game/world/decoration/MeshBatcher.h"
#include "game/world/decoration/SpriteMeshPiece.h"
#include "game/world/decoration/StripMeshGenerator.h"
#include "game/world/decoration/tests/DecorationProbes.h"
#include "game/world/shapes/tests/ShapeWorld.h"

namespace DecorationTests
{
namespace
{
using RederEngine::Color;
using RederEngine::GameObject;
using RederEngine::Vector2;
using RederEngine::Vector3;

class PieceTest : public ShapeTests::ShapeWorldTest
{
protected:
    void SetUp() override
    {
        ShapeWorldTest::SetUp();
        StaticsOf<StripMeshSource>().sharedMaterial = MakeMaterial(); // the world has no strip shader
    }
    void TearDown() override
    {
        StaticsOf<MeshBatcher>().current = nullptr;
        ShapeWorldTest::TearDown();
    }

    static Ref<StripMeshSource> Strip(std::initializer_list<Color> colours, std::initializer_list<float> heights, float width)
    {
        Ref<System::Array<Color>> c = System::Array<Color>::New(static_cast<int32_t>(colours.size()));
        Ref<System::Array<float>> h = System::Array<float>::New(static_cast<int32_t>(heights.size()));
        int32_t i = 0;
        for (Color colour : colours)
            (*c)[i++] = colour;
        i = 0;
        for (float height : heights)
            (*h)[i++] = height;
        return StripMeshSource::Create(c, h, width, 1.0f);
    }

    static Ref<StripMeshGenerator> Generator(Ref<StripMeshSource> plain, Ref<StripMeshSource> tinted)
    {
        Ref<StripMeshGenerator> generator = New<GameObject>(Str("strips"))->AddComponent<StripMeshGenerator>();
        generator->sources = System::Array<StripMeshGenerator::Source>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            Ref<StripMeshGenerator::Source> source = New<StripMeshGenerator::Source>();
            source->meshSource = i == 0 ? plain : tinted;
            source->tinted = i == 1;
            (*generator->sources)[i] = source;
        }
        return generator;
    }

    static Ref<PlacedItem> Item(int32_t index, Color colour = {0.5f, 0.5f, 0.5f, 0.5f})
    {
        Ref<PlacedItem> item = New<PlacedItem>();
        item->prefabIndex = index;
        item->color = colour;
        item->scale = {-2.0f, 1.0f};
        return item;
    }

    Ref<SpriteMeshPiece> SpritePiece(float width, float height)
    {
        Ref<FrameAtlas> atlas = MakeAtlas({{0, 0, width * 100.0f, height * 100.0f}});
        Ref<GameObject> owner = New<GameObject>(Str("sprite piece"));
        owner->AddComponent<RederEngine::MeshFilter>();
        Ref<SpriteMeshPiece> piece = owner->AddComponent<SpriteMeshPiece>();
        piece->sprite = atlas->CreateSprite((*atlas->frames)[0]);
        return piece;
    }
};

TEST_F(PieceTest, AStripIsALadderOfHalvedColoursBetweenItsHeights)
{
    Ref<StripMeshSource> single = Strip({{1, 1, 1, 1}}, {0}, 2.0f);
    EXPECT_EQ(2, single->get_Mesh()->get_vertexCount());
    EXPECT_EQ(0, single->get_Mesh()->get_triangles()->get_Length());

    Ref<StripMeshSource> three = Strip({{1.0f, 0.8f, 0.6f, 1.0f}, {1, 1, 1, 1}, {0, 0, 0, 1}}, {0, 1, 3}, 2.0f);
    Ref<System::Array<Vector3>> vertices = three->get_Mesh()->get_vertices();
    ASSERT_EQ(6, vertices->get_Length());
    const float heights[] = {0, 1, 3};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(0.0f, (*vertices)[2 * i].x);
        EXPECT_EQ(2.0f, (*vertices)[2 * i + 1].x);
        EXPECT_EQ(heights[i], (*vertices)[2 * i].y);
        EXPECT_EQ(heights[i], (*vertices)[2 * i + 1].y);
    }
    EXPECT_EQ(12, three->get_Mesh()->get_triangles()->get_Length());
    ExpectColorsEqual({0.5f, 0.4f, 0.3f, 0.5f}, (*three->get_Mesh()->get_colors())[1]);
}

TEST_F(PieceTest, BatchedStripsJoinTheBatchAndOnlyTintedOnesKeepAHandle)
{
    Ref<StripMeshSource> plain = Strip({{1, 0, 0, 1}, {0, 1, 0, 1}}, {0, 1}, 1.0f);
    Ref<StripMeshSource> tinted = Strip({{1.0f, 0.8f, 0.6f, 1.0f}, {0.2f, 0.4f, 0.6f, 0.8f}}, {0, 1}, 1.0f);
    Ref<StripMeshGenerator> generator = Generator(plain, tinted);
    MeshBatcher::Begin(true);
    EXPECT_EQ(nullptr, generator->Create(Item(0), nullptr).Get());
    Ref<IPlaceable> handle = generator->Create(Item(1, {1, 1, 1, 1}), nullptr);
    ASSERT_TRUE(handle);
    Ref<ColorUpdateQueue> queue;
    Ref<RederEngine::Transform> root = MeshBatcher::End(true, queue);
    ASSERT_EQ(1, root->get_childCount()) << "one material: one combined mesh";
    Ref<RederEngine::GameObject> combined = root->GetChild(0)->get_gameObject();
    Ref<DynamicColorMesh> colours = combined->GetComponent<DynamicColorMesh>();
    static_cast<::Renderer*>(colours->renderer->m_CachedPtr)->BecameVisible();

    handle->SetColor({0.5f, 0.5f, 0.5f, 0.5f});
    queue->Step(1.0f / 60.0f);
    Ref<System::Array<Color>> shown = combined->GetComponent<RederEngine::MeshFilter>()->get_sharedMesh()->get_colors();
    Ref<System::Array<Color>> own = tinted->get_Mesh()->get_colors();
    ASSERT_EQ(8, shown->get_Length());
    for (int32_t i = 0; i < 4; ++i)
        ExpectColorsEqual((*own)[i], (*shown)[4 + i]);
    ExpectColorsEqual({0.0f, 0.5f, 0.0f, 0.5f}, (*shown)[2]); // the untinted strip keeps its colours
    EXPECT_FLOAT_EQ(-2.0f, (*combined->GetComponent<RederEngine::MeshFilter>()->get_sharedMesh()->get_vertices())[1].x);
}

TEST_F(PieceTest, UnbatchedStripsAreFlatObjectsAndTintedOnesOwnTheirMesh)
{
    Ref<StripMeshSource> tinted = Strip({{1.0f, 0.8f, 0.6f, 1.0f}, {1, 1, 1, 1}}, {0, 1}, 1.0f);
    Ref<StripMeshGenerator> generator = Generator(tinted, tinted);
    Ref<RederEngine::Transform> parent = New<GameObject>(Str("level"))->get_transform();
    Ref<IPlaceable> plain = generator->Create(Item(0), parent);
    Ref<IPlaceable> own = generator->Create(Item(1), parent);
    EXPECT_EQ(0.0f, plain->get_Transform()->get_localScale().z);
    EXPECT_EQ(parent.Get(), own->get_Transform()->get_parent().Get());
    Ref<RederEngine::Mesh> copy = own->get_Transform()->get_gameObject()->GetComponent<RederEngine::MeshFilter>()->get_sharedMesh();
    EXPECT_NE(tinted->get_Mesh().Get(), copy.Get());
    ExpectColorsEqual({0.5f, 0.4f, 0.3f, 0.5f}, (*copy->get_colors())[0]); // half grey shows the source colours
}

TEST_F(PieceTest, ALockedGeneratorKeepsItsMeshesButClearingForgetsThem)
{
    Ref<StripMeshSource> source = Strip({{1, 1, 1, 1}, {1, 1, 1, 1}}, {0, 1}, 1.0f);
    Ref<StripMeshGenerator> generator = Generator(source, source);
    Ref<RederEngine::Mesh> before = source->get_Mesh();
    generator->locked = true;
    generator->RebuildCache();
    EXPECT_EQ(before.Get(), source->mesh.Get());
    generator->ClearCache();
    EXPECT_EQ(nullptr, source->mesh.Get());
    EXPECT_TRUE(RederEngine::Object::OperatorBool(source->get_Mesh()));
    generator->Unlock();
    Ref<RederEngine::Mesh> kept = source->mesh;
    generator->RebuildCache();
    EXPECT_NE(kept.Get(), source->mesh.Get());
}

TEST_F(PieceTest, ASpriteMeshPieceShiftsItsPivotAndSortsAtItsDepth)
{
    Ref<SpriteMeshPiece> piece = SpritePiece(2.0f, 1.0f);
    piece->BuildMesh();
    Ref<RederEngine::MeshFilter> filter = piece->GetComponent<RederEngine::MeshFilter>();
    Ref<RederEngine::Mesh> centred = filter->get_sharedMesh();
    piece->BuildMesh();
    EXPECT_EQ(centred.Get(), filter->get_sharedMesh().Get()) << "built once";
    piece->ClearMesh();
    piece->pivotShift = {-0.5f, 0.0f};
    piece->BuildMesh();
    Ref<System::Array<Vector3>> shifted = filter->get_sharedMesh()->get_vertices();
    Ref<System::Array<Vector3>> original = centred->get_vertices();
    ASSERT_EQ(original->get_Length(), shifted->get_Length());
    for (int32_t i = 0; i < shifted->get_Length(); ++i)
        EXPECT_NEAR((*original)[i].x - 1.0f, (*shifted)[i].x, 1e-5f);

    const struct
    {
        float z, centre, size;
    } depths[] = {{0.35f, -0.3f, -0.6f}, {-0.2f, 0.0f, 0.0f}};
    for (const auto& d : depths)
    {
        piece->get_transform()->set_position({0.0f, 0.0f, d.z});
        piece->colour = {1.0f, 0.0f, 0.5f, 1.0f};
        piece->ApplyBoundsAndColor();
        Ref<RederEngine::Mesh> own = filter->get_mesh();
        EXPECT_NEAR(d.centre, own->get_bounds().m_Center.z, 1e-5f);
        EXPECT_NEAR(d.size, own->get_bounds().get_size().z, 1e-5f);
        ExpectColorsEqual(piece->colour, (*own->get_colors())[0]);
    }
}

TEST_F(PieceTest, ASpriteMeshVariantPicksItsSortingDepth)
{
    Ref<SpriteMeshPiece> prefab = SpritePiece(1.0f, 1.0f);
    Ref<PlacedItem> item = Item(0, {1, 0, 0, 1});
    item->variant = 1;
    EXPECT_FLOAT_EQ(0.05f, Cast<SpriteMeshPiece>(prefab->Create(item, nullptr))->sortingDepth) << "no variant values";
    prefab->variantValues = Cast<DepthVariantList>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<DepthVariantList>()));
    prefab->variantValues->values = System::Array<float>::New(2);
    (*prefab->variantValues->values)[0] = 0.1f;
    (*prefab->variantValues->values)[1] = 0.2f;
    Ref<SpriteMeshPiece> copy = Cast<SpriteMeshPiece>(prefab->Create(item, nullptr));
    EXPECT_FLOAT_EQ(0.2f, copy->sortingDepth);
    ExpectColorsEqual({1, 0, 0, 1}, copy->colour);
    EXPECT_EQ(2.0f, copy->get_transform()->get_localScale().z);
    EXPECT_EQ(2, prefab->get_VariantCount());
}

TEST_F(PieceTest, AMaterialSetMakesOneMaterialPerTextureAndStyleUntilCleared)
{
    Ref<MaterialSet> set = Cast<MaterialSet>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<MaterialSet>()));
    set->templates = MaterialSet::Materials::New(2);
    set->queueSettings = System::Array<MaterialSet::QueueSetting>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*set->templates)[i] = MakeMaterial();
        (*set->queueSettings)[i] = New<MaterialSet::QueueSetting>();
        (*set->queueSettings)[i]->renderQueue = 3000 + i;
    }
    Ref<RederEngine::Texture> texture = New<RederEngine::Texture2D>(8, 8);
    Ref<RederEngine::Material> first = set->Get(texture, 1);
    EXPECT_EQ(first.Get(), set->Get(texture, 1).Get());
    EXPECT_EQ(3001, first->get_renderQueue());
    EXPECT_EQ(texture.Get(), first->GetFixedTextureProperty().Get());
    EXPECT_EQ(texture.Get(), set->Get(nullptr, 0)->GetFixedTextureProperty().Get()) << "the default set shows the first texture";
    EXPECT_EQ(1, set->IndexOfShader(first));
    EXPECT_EQ(-1, set->IndexOfShader(MakeMaterial()));

    set->Clear();
    EXPECT_NE(first.Get(), set->Get(texture, 1).Get());
}
} // namespace
} // namespace DecorationTests
