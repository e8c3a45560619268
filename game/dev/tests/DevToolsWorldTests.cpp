#include <gtest/gtest.h>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/world/decoration/PrefabSetPreview.h"
#include "game/dev/RotateToAction.h"
#include "game/world/level/ObjectActivation.h"

namespace
{
// Transforms with real rotations: the engine's world.
class DevToolsWorldTest : public CharacterTests::CharacterWorldTest
{
};

// The builds themselves (a layout under a static body) are tested with the prefab sets.
TEST_F(DevToolsWorldTest, OnePreviewIsReusedAndItsSelectionsTravelThroughSaving)
{
    Ref<RederEngine::Transform> anchor = New<RederEngine::GameObject>(Str("Anchor"))->get_transform();
    anchor->set_position({1, 2, 3});
    Ref<System::Object> set = New<System::Object>();
    Ref<PrefabSetPreview> first = PrefabSetPreview::Show(anchor, set, nullptr, nullptr, nullptr, nullptr, 5, 0, 0, 0, 60);
    Ref<PrefabSetPreview> second = PrefabSetPreview::Show(anchor, set, nullptr, nullptr, nullptr, nullptr, 7, 0, 0, 0, 60);
    EXPECT_EQ(first.Get(), second.Get()) << "one preview, reused";
    EXPECT_FALSE(RederEngine::Object::OperatorBool(second->builtRoot)) << "a set that is not a layout builds nothing";
    EXPECT_TRUE(second->get_Shown());
    EXPECT_EQ(second->get_transform()->get_localPosition().y, 2.0f);

    EXPECT_EQ(second->get_SelectedA(), -1);
    second->set_SelectedA(4);
    EXPECT_EQ(second->get_SelectedA(), 4);
    second->OnBeforeSerialize();
    second->set_SelectedA(-3);
    EXPECT_EQ(second->get_SelectedA(), -1) << "a negative selection empties the set";
    second->OnAfterDeserialize();
    EXPECT_EQ(second->get_SelectedA(), 4) << "the stored array carries the set";
    StaticsOf<PrefabSetPreview>().instance = nullptr;
    second->persistent = true;
}

TEST_F(DevToolsWorldTest, RotateToTurnsFrom350To10BackThrough340Degrees)
{
    Ref<RederEngine::Transform> target = New<RederEngine::GameObject>(Str("Turned"))->get_transform();
    target->set_localEulerDegrees({0, 0, 350});
    Ref<RotateToAction> action = New<RotateToAction>();
    action->Init(target, 1.0f, 0, 0, 10);
    action->Start();
    EXPECT_NEAR(action->delta.z, -340.0f, 1e-3f);
    EXPECT_NEAR(action->get_StartAngles().z, 350.0f, 1e-3f);
    action->Apply(0, 0.5f);
    EXPECT_NEAR(std::fmod(target->get_localEulerDegrees().z + 360.0f, 360.0f), 180.0f, 1e-2f);
    action->Stop();
}
TEST_F(DevToolsWorldTest, TheShownSetsRenderersAreOrderedByDepth)
{
    Ref<RederEngine::GameObject> extra = New<RederEngine::GameObject>(Str("Extra"));
    struct Case
    {
        float z;
        int32_t order;
    };
    std::vector<Rooted<RederEngine::MeshRenderer>> renderers;
    Ref<PrefabSetPreview> preview = PrefabSetPreview::GetOrCreate(nullptr, nullptr, nullptr, extra);
    preview->SortRenderers(); // a scene without the activation singleton
    Ref<RederEngine::GameObject> activation = New<RederEngine::GameObject>(Str("Activation"));
    activation->AddComponent<ObjectActivation>();
    for (const Case& c : {Case{0.015f, -1}, Case{-0.5f, 50}, Case{0.2f, -20}})
    {
        Ref<RederEngine::GameObject> piece = New<RederEngine::GameObject>(Str("Piece"));
        piece->get_transform()->SetParent((renderers.size() < 2 ? extra : activation)->get_transform(), false);
        piece->get_transform()->set_position({0, 0, c.z});
        renderers.emplace_back(piece->AddComponent<RederEngine::MeshRenderer>());
    }
    preview->SortRenderers();
    EXPECT_EQ(renderers[0].Get()->get_sortingOrder(), -1) << "a renderer without bounds sorts by its position";
    EXPECT_EQ(renderers[1].Get()->get_sortingOrder(), 50);
    EXPECT_EQ(renderers[2].Get()->get_sortingOrder(), -20) << "the activation singleton's renderers sort with them";
    StaticsOf<PrefabSetPreview>().instance = nullptr;
    preview->persistent = true;
}
} // namespace
