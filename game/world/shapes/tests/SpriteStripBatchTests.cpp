// The sprite strip's material variants and its factory on the real engine: placed copies, or
// flat sprites in the open mesh batch when strip batching is on.
#include "api/core/GameObject.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/shapes/SpriteStripBuilder.h"
#include "game/world/decoration/BatchEntry.h"
#include "game/world/decoration/MeshBatcher.h"
#include "game/world/decoration/PrefabSetAsset.h"
#include "game/characters/pose/PlacedItem.h"
#include "game/world/shapes/tests/ShapeWorld.h"

namespace DecorationTests
{
namespace
{
using RederEngine::GameObject;

class SpriteStripBatchTest : public ShapeTests::ShapeWorldTest
{
protected:
    void SetUp() override
    {
        ShapeWorldTest::SetUp();
        Ref<GameObject> owner = New<GameObject>(Str("strip"));
        owner->SetActive(false); // a prefab
        owner->AddComponent<RederEngine::SkinnedMeshRenderer>();
        prefab = owner->AddComponent<SpriteStripBuilder>();
        prefab->sheet = MakeAtlas({{0, 0, 200, 100}});
        prefab->spriteName = Str("frame0");
        prefab->materialSet = Cast<MaterialSet>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<MaterialSet>()));
        prefab->materialSet->templates = MaterialSet::Materials::New(2);
        prefab->materialSet->queueSettings = System::Array<MaterialSet::QueueSetting>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            (*prefab->materialSet->templates)[i] = MakeMaterial();
            (*prefab->materialSet->queueSettings)[i] = New<MaterialSet::QueueSetting>();
        }
        part = New<PlacedItem>();
        part->position = {1.0f, 2.0f, 0.5f};
        part->color = {1.0f, 0.0f, 0.0f, 1.0f};
        part->variant = 1;
    }
    void TearDown() override
    {
        StaticsOf<MeshBatcher>().current = nullptr;
        ShapeWorldTest::TearDown();
    }

    Ref<SpriteStripBuilder> prefab;
    Ref<PlacedItem> part;
};

TEST_F(SpriteStripBatchTest, APlacedCopyTakesThePartsPlacementColourAndMaterialVariant)
{
    Ref<RederEngine::Transform> parent = New<GameObject>(Str("level"))->get_transform();
    MeshBatcher::Begin(false);
    Ref<SpriteStripBuilder> copy = Cast<SpriteStripBuilder>(SpriteStripBuilder::Create(prefab, part, parent));
    EXPECT_EQ(2, MeshBatcher::get_Current()->depthBreaks->get_Count()) << "a copy inside a batch breaks it at its depth";
    EXPECT_EQ(parent.Get(), copy->get_transform()->get_parent().Get());
    EXPECT_EQ(2.0f, copy->get_transform()->get_localPosition().y);
    EXPECT_EQ(1.0f, copy->get_Color().r);
    EXPECT_EQ(2, copy->get_MaterialCount());
    EXPECT_EQ(1, copy->get_MaterialIndex()) << "the part's variant";
    copy->SetMaterialIndex(1);
    EXPECT_EQ(1, copy->get_MaterialIndex());
    copy->SetMaterialIndex(-1);
    EXPECT_EQ(1, copy->get_MaterialIndex());
    copy->SetMaterialIndex(0);
    EXPECT_EQ(0, copy->get_MaterialIndex());
}

TEST_F(SpriteStripBatchTest, WithStripBatchingOnAPartJoinsTheOpenBatchAsAFlatSprite)
{
    StaticsOf<SpriteStripBuilder>().batchStrips = true;
    MeshBatcher::Begin(true);
    Ref<BatchColorRange> handle = As<BatchColorRange>(SpriteStripBuilder::Create(prefab, part, nullptr));
    StaticsOf<SpriteStripBuilder>().batchStrips = false;
    ASSERT_TRUE(handle);
    ASSERT_EQ(1, MeshBatcher::get_Current()->spriteEntries->get_Count());
    Ref<BatchEntry> entry = (*MeshBatcher::get_Current()->spriteEntries)[0];
    EXPECT_EQ(prefab->materialSet->Get(prefab->sheet->get_Texture(), 1).Get(), entry->material.Get());
    EXPECT_FLOAT_EQ(0.5f, entry->DepthKey());
}
TEST_F(SpriteStripBatchTest, WithStripBatchingOnAPartWithoutItsSpriteIsLoggedAndPlacedAsAStrip)
{
    prefab->spriteName = Str("nowhere");
    StaticsOf<SpriteStripBuilder>().batchStrips = true;
    MeshBatcher::Begin(true);
    LogCapture log;
    Ref<SpriteStripBuilder> copy = As<SpriteStripBuilder>(SpriteStripBuilder::Create(prefab, part, nullptr));
    StaticsOf<SpriteStripBuilder>().batchStrips = false;
    ASSERT_TRUE(copy);
    EXPECT_EQ(0, MeshBatcher::get_Current()->spriteEntries->get_Count());
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Messages()[0].find("has no sprite 'nowhere'"), std::string::npos) << log.Messages()[0];
}

// A prefab set's strip slot goes through the strip's own factory: a named copy, or with strip
// batching on a flat sprite in the level's open batch.
TEST_F(SpriteStripBatchTest, APrefabSetPlacesItsStripSlotThroughTheStripsFactory)
{
    Ref<PrefabSet> set = New<PrefabSet>();
    set->prefabSlots->Add(prefab);
    part->prefabIndex = 0;
    Ref<RederEngine::Transform> parent = New<GameObject>(Str("level"))->get_transform();
    MeshBatcher::Begin(true);
    Ref<SpriteStripBuilder> copy = As<SpriteStripBuilder>(set->Instantiate(part, parent, Str("strip 0")));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->get_name()->ToUtf8(), "strip 0");
    EXPECT_EQ(copy->get_transform()->get_parent().Get(), parent.Get());
    EXPECT_EQ(copy->get_MaterialIndex(), 1) << "the part's variant";

    StaticsOf<SpriteStripBuilder>().batchStrips = true;
    Ref<IPlaceable> batched = set->Instantiate(part, parent, Str("strip 1"));
    StaticsOf<SpriteStripBuilder>().batchStrips = false;
    EXPECT_TRUE(As<BatchColorRange>(batched));
    EXPECT_EQ(1, MeshBatcher::get_Current()->spriteEntries->get_Count());
}

// The sheet is 512 x 256 with the frame's 200 x 100 pixels at its top left: the strip's band must
// cover u 0 … 200/512 and v 1 - 100/256 … 1, from the frame's bottom edge, or its top when flipped.
TEST_F(SpriteStripBatchTest, TheStripShowsItsFramesPixelsOfTheSheet)
{
    Ref<RederEngine::SkinnedMeshRenderer> renderer = prefab->get_gameObject()->GetComponent<RederEngine::SkinnedMeshRenderer>();
    auto bones = System::Array<RederEngine::Transform>::New(2);
    for (int32_t i = 0; i < 2; ++i)
        (*bones)[i] = New<GameObject>(Str("bone"))->get_transform();
    renderer->set_bones(bones);
    const float bottom = 1.0f - 100.0f / 256.0f;
    for (const bool flip : {false, true})
    {
        SCOPED_TRACE(flip ? "flipped" : "upright");
        prefab->SetFlipped(flip);
        Ref<RederEngine::Mesh> mesh = renderer->get_sharedMesh();
        ASSERT_TRUE(mesh);
        auto uvs = mesh->get_uv();
        auto vertices = mesh->get_vertices();
        const int32_t last = uvs->get_Length() - 1;
        EXPECT_FLOAT_EQ((*vertices)[last].x - (*vertices)[0].x, 8.0f);
        EXPECT_FLOAT_EQ((*vertices)[last].y, flip ? -4.0f : 4.0f);
        EXPECT_FLOAT_EQ((*uvs)[0].x, 0.0f);
        EXPECT_FLOAT_EQ((*uvs)[last].x, 200.0f / 512.0f);
        EXPECT_FLOAT_EQ((*uvs)[0].y, flip ? 1.0f : bottom) << "the strip's start";
        EXPECT_FLOAT_EQ((*uvs)[last].y, flip ? bottom : 1.0f) << "the strip's far end";
    }
}
} // namespace
} // namespace DecorationTests
