// Transform tweens, fitted colliders, the animated hit area and its level element, the kill list,
// the re-show step and the slot attachment watch.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/YieldInstructions.h"
#include "api/core/Renderer.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/behaviours/TextAsset.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/presentation/panels/AnimatedPanel.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/framework/timing/ActionManager.h"
#include "game/world/elements/AnimatedHitArea.h"
#include "game/characters/pose/ReshowAfterTwoSteps.h"
#include "game/characters/pose/BodyTeleporter.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/world/elements/HitAreaElement.h"
#include "game/world/elements/KillListElement.h"
#include "game/characters/core/CharacterLink.h"
#include "game/characters/rig/AnimatedPartBase.h"
#include "game/characters/rig/SlotAttachmentCheck.h"
#include "game/services/input/MotionTracker.h"
#include "game/services/input/TouchInputManager.h"
#include "game/world/actions/TransformTweens.h"
#include "game/world/elements/tests/GameplayDoubles.h"
#include "game/characters/body/HealthMeter.h"

namespace CharacterTests
{
using GameplayTests::PoseProbe;
using RederEngine::GameObject;
using RederEngine::Quaternion;
using RederEngine::Vector3;

class TweenAndElementTest : public CharacterWorldTest
{
protected:
    // Frames with the action manager's per-frame message.
    void RunActions(int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            Frame();
            ActionManager::get_Instance()->Update();
        }
    }
    // A hit area on an object animated by a pose probe, its trigger animation 0.5 s long.
    Ref<AnimatedHitArea> MakeHitArea()
    {
        Ref<GameObject> object = New<GameObject>(Str("hit area"));
        Ref<RecordingPlayer> player = object->AddComponent<RecordingPlayer>();
        player->animStates = System::Array<WeightedPicker>::New(0);
        player->set_Target(object->AddComponent<PoseProbe>());
        Ref<AnimatedHitArea> area = object->AddComponent<AnimatedHitArea>();
        area->player = player;
        area->areas = System::Array<HitAreaPose>::New(1);
        (*area->areas)[0] = New<HitAreaPose>();
        (*area->areas)[0]->rect = {-0.5f, -0.5f, 1.0f, 2.0f};
        (*area->areas)[0]->pose = 3;
        return area;
    }
};

TEST_F(TweenAndElementTest, OscillatorSwingsAcrossTheDirectionOfTravel)
{
    struct Point
    {
        float cycles;
        float wave;
    };
    const Point points[] = {{0.0f, -1.0f}, {0.25f, 0.0f}, {0.5f, 1.0f}, {0.75f, 0.0f}, {1.0f, -1.0f}};
    for (const Point& p : points)
        EXPECT_FLOAT_EQ(SidewaysOscillator::Wave(p.cycles), p.wave) << p.cycles;

    struct Travel
    {
        Vector3 move;
        Vector3 halfWay; // the offset from start at 0.5 s, amplitude 2
    };
    const Travel travels[] = {{{1.0f, 0.0f, 0.0f}, {0.0f, -2.0f, 0.0f}}, {{0.0f, 1.0f, 0.0f}, {2.0f, 0.0f, 0.0f}}};
    for (const Travel& t : travels)
    {
        Ref<GameObject> mover = New<GameObject>(Str("mover"));
        mover->get_transform()->set_localPosition({5.0f, 5.0f, 1.0f});
        Ref<SidewaysOscillator> swing = New<SidewaysOscillator>(mover);
        swing->frequency = 1.0f;
        swing->amplitude = 2.0f;
        Ref<MotionTracker> tracker = mover->GetComponent<MotionTracker>();
        tracker->Start();
        mover->get_transform()->set_localPosition(Vector3::Add({5.0f, 5.0f, 1.0f}, t.move));
        tracker->Update();
        swing->elapsed = 0.5f - RederEngine::Time::get_deltaTime();
        swing->Update();
        const Vector3 at = mover->get_transform()->get_localPosition();
        EXPECT_NEAR(at.x, 5.0f + t.halfWay.x, 1e-4f);
        EXPECT_NEAR(at.y, 5.0f + t.halfWay.y, 1e-4f);
        EXPECT_NEAR(at.z, 1.0f, 1e-6f);
    }
}

TEST_F(TweenAndElementTest, AxisRotationTurnsBetweenItsAnglesAndPlacementKeepsZ)
{
    Ref<GameObject> turned = New<GameObject>(Str("turned"));
    Ref<AxisRotationAction> action = New<AxisRotationAction>(turned, 0.0f, 10.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    action->SetAngles(30.0f, 90.0f);
    const float expected[][2] = {{0.0f, 30.0f}, {0.5f, 60.0f}, {1.0f, 90.0f}};
    for (const auto& e : expected)
    {
        action->Apply(0.0f, e[0]);
        const Quaternion want = Quaternion::Euler(0.0f, 0.0f, e[1]);
        EXPECT_GT(std::fabs(Quaternion::Dot(turned->get_transform()->get_localRotation(), want)), 0.999999f) << e[0];
    }

    Ref<RederEngine::Transform> placed = New<GameObject>(Str("placed"))->get_transform();
    placed->set_localPosition({1.0f, 2.0f, 5.0f});
    placed->set_localScale({3.0f, 3.0f, 3.0f});
    Ref<TransformPlacement> placement = New<TransformPlacement>(placed);
    const TouchPlacement read = placement->get_Placement();
    EXPECT_EQ(read.scaleX, 3.0f);
    EXPECT_EQ(read.positionY, 2.0f);
    EXPECT_FALSE(read.flag);
    placement->set_Placement({2.0f, 4.0f, 7.0f, 8.0f, true});
    EXPECT_EQ(placed->get_localPosition().z, 5.0f);
    EXPECT_EQ(placed->get_localPosition().x, 7.0f);
    EXPECT_EQ(placed->get_localScale().y, 4.0f);
    EXPECT_EQ(placed->get_localScale().z, 1.0f);
}

TEST_F(TweenAndElementTest, FittedCollidersKeepTheirWorldSizeUnderAScaledParent)
{
    Ref<RederEngine::Transform> parent = New<GameObject>(Str("parent"))->get_transform();
    parent->set_localScale({2.0f, 4.0f, 1.0f});
    Ref<RederEngine::BoxCollider2D> box = ColliderScaleFit::FitBox(parent, 1.0f, 1.0f, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(box->get_size().x, 0.5f);
    EXPECT_EQ(box->get_size().y, 0.25f);
    EXPECT_TRUE(box->get_isTrigger());
    EXPECT_EQ(box->get_gameObject()->get_layer(), 12);
    EXPECT_EQ(box->get_transform()->get_parent().Get(), parent.Get());

    Ref<AnimatedPartBase> part = New<GameObject>(Str("part"))->AddComponent<AnimatedPartBase>();
    Ref<PoseProbe> own = part->get_gameObject()->AddComponent<PoseProbe>();
    part->set_Part(own);
    EXPECT_THROW(part->set_Part(parent->get_gameObject()->AddComponent<PoseProbe>()), ThrownException);
    EXPECT_EQ(part->get_Part().Get(), own.Get()) << "unchanged";
    part->set_AnimationTarget(parent);
    EXPECT_EQ(part->get_AnimationTarget().Get(), nullptr) << "not a pose animator";

    // The player's target read as the pose animator it is.
    Ref<PoseAnimStatePlayer> player = part->get_gameObject()->AddComponent<PoseAnimStatePlayer>();
    EXPECT_EQ(player->get_AnimatedTarget().Get(), nullptr);
    player->set_Target(own);
    EXPECT_EQ(player->get_AnimatedTarget().Get(), static_cast<IPoseAnimator*>(own.Get()));
    player->set_Target(part->get_transform());
    EXPECT_THROW(player->get_AnimatedTarget(), ThrownException) << "an invalid cast";
}

TEST_F(TweenAndElementTest, HitAreaShowsItsPoseAndFadesOnlyWhileAlive)
{
    Ref<AnimatedHitArea> area = MakeHitArea();
    area->Apply();
    Ref<PoseProbe> pose = area->GetComponent<PoseProbe>();
    EXPECT_EQ(pose->played, 3) << "a negative state shows the area's pose";
    EXPECT_EQ(area->collider->get_size().y, 2.0f);
    EXPECT_EQ(area->collider->get_offset().y, 0.5f);
    EXPECT_TRUE(area->GetComponent<RederEngine::Rigidbody2D>()->IsKinematic());

    int32_t* fired = new int32_t(0);
    area->triggered = System::Action::FromLambda([fired]() { ++*fired; });
    pose->colour = {1.0f, 0.2f, 0.3f, 1.0f};
    area->Trigger();
    EXPECT_FALSE(area->collider->get_enabled());
    EXPECT_EQ(*fired, 1);
    RunActions(20); // 0.33 s: before 0.7 x 0.5 s
    EXPECT_EQ(pose->colour.a, 1.0f);
    RunActions(6); // into the 0.15 s fade
    EXPECT_LT(pose->colour.a, 0.5f);
    EXPECT_EQ(pose->colour.r, 1.0f) << "only the alpha fades";
    RunActions(12);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(pose)) << "destroyed at the end of the fade";

    Ref<AnimatedHitArea> gone = MakeHitArea();
    gone->Apply();
    Ref<PoseProbe> kept = gone->GetComponent<PoseProbe>();
    kept->colour = {1.0f, 1.0f, 1.0f, 1.0f};
    gone->Trigger();
    RederEngine::Object::DestroyImmediate(gone);
    RunActions(40);
    EXPECT_EQ(kept->colour.a, 1.0f) << "destroyed meanwhile: left alone";
    EXPECT_TRUE(RederEngine::Object::OperatorBool(kept->get_gameObject()));
    delete fired;
}

TEST_F(TweenAndElementTest, HitAreaElementWithoutPrefabPlacesNothingAndKeepsItsColour)
{
    Ref<HitAreaElement> element = New<GameObject>(Str("element"))->AddComponent<HitAreaElement>();
    EXPECT_EQ(element->scale, 1.5f);
    EXPECT_EQ(element->Spawn(element->get_transform()).Get(), nullptr);
    EXPECT_EQ(element->OnInput(0, nullptr).Get(), nullptr);
    EXPECT_EQ(element->OnInput(1, nullptr).Get(), nullptr);
    element->OnInput(2, Box(RederEngine::Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(element->colour.g, 0.2f) << "stored for the copy placed later";

    element->prefab = MakeHitArea();
    element->area = 0;
    element->pointX = 2.0f;
    element->depth = -1.0f;
    Ref<AnimatedHitArea> copy = element->Spawn(element->get_transform());
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_EQ(copy->get_Target()->get_localPosition().x, 2.0f);
    EXPECT_EQ(copy->get_Target()->get_localScale().x, 1.5f);
    EXPECT_EQ(copy->GetComponent<PoseProbe>()->colour.b, 0.3f);
}

TEST_F(TweenAndElementTest, KillListKillsEachListedLivingCharacterOnce)
{
    Walker a = MakeWalker("a", 0.0f, 0.0f);
    Walker b = MakeWalker("b", 5.0f, 0.0f);
    Ref<ScriptedState> linkA = AddState(a, "a", 1);
    Ref<ScriptedState> linkB = AddState(b, "b", 1);
    int32_t* changes = new int32_t(0);
    a.character->health->add_Changed(HealthChangedHandler::FromLambda([changes](Ref<HealthMeter>, float) { ++*changes; }));
    Ref<KillListElement> list = New<GameObject>(Str("kill list"))->AddComponent<KillListElement>();

    list->OnInput(0, linkA);
    list->OnInput(0, linkA);
    list->OnInput(1, New<GameObject>(Str("no character"))->get_transform()); // not added
    EXPECT_EQ(list->links->get_Count(), 2);
    EXPECT_THROW(list->OnInput(0, Str("text")), ThrownException);
    EXPECT_EQ(list->OnInput(2, nullptr).Get(), nullptr);
    EXPECT_EQ(a.character->health->get_value(), 0.0f);
    EXPECT_EQ(*changes, 1) << "the second entry finds the character dead";
    EXPECT_EQ(list->links->get_Count(), 0);

    list->OnInput(0, linkB);
    list->OnInput(3, nullptr);
    list->OnInput(2, nullptr);
    EXPECT_EQ(b.character->health->get_value(), 3.0f) << "input 3 emptied the list";
    list->OnInput(0, linkB);
    EXPECT_EQ(list->OnInput(7, nullptr).Get(), nullptr);
    EXPECT_EQ(list->links->get_Count(), 1) << "input 7 does nothing";

    // Any link names its character, not only a state.
    Walker c = MakeWalker("c", 10.0f, 0.0f);
    Ref<CharacterLink> part = New<GameObject>(Str("c's tail"))->AddComponent<CharacterLink>();
    part->character = c.character;
    list->OnInput(3, nullptr);
    list->OnInput(1, part);
    list->OnInput(2, nullptr);
    EXPECT_EQ(c.character->health->get_value(), 0.0f);
    delete changes;
}

TEST_F(TweenAndElementTest, ReshowSwitchesTheRendererOnAtTheSecondFixedStep)
{
    Ref<RederEngine::MeshRenderer> renderer = New<GameObject>(Str("model"))->AddComponent<RederEngine::MeshRenderer>();
    renderer->set_enabled(false);
    Ref<ReshowAfterTwoSteps> reshow = New<ReshowAfterTwoSteps>(renderer);
    EXPECT_TRUE(reshow->MoveNext());
    EXPECT_NE(As<RederEngine::WaitForFixedUpdate>(reshow->get_Current()).Get(), nullptr);
    EXPECT_TRUE(reshow->MoveNext());
    EXPECT_FALSE(renderer->get_enabled()) << "not before the second step";
    EXPECT_FALSE(reshow->MoveNext());
    EXPECT_TRUE(renderer->get_enabled());
    EXPECT_FALSE(reshow->MoveNext()) << "finished";
    EXPECT_THROW(reshow->Reset(), ThrownException);

    Ref<ReshowAfterTwoSteps> orphan = New<ReshowAfterTwoSteps>(renderer);
    RederEngine::Object::DestroyImmediate(renderer);
    for (int32_t step = 0; step < 3; ++step)
        orphan->MoveNext();
    EXPECT_FALSE(RederEngine::Object::OperatorBool(renderer)) << "a renderer destroyed meanwhile is left alone";
}

TEST_F(TweenAndElementTest, APlacedCharactersModelIsHiddenForTwoFixedSteps)
{
    Walker walker = MakeWalker("placed", 0.0f, 0.0f);
    Ref<RederEngine::Transform> model = walker.character->get_Model();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(model));
    Ref<PoseMeshRenderer> pose = model->get_gameObject()->AddComponent<PoseMeshRenderer>();
    if (!RederEngine::Object::OperatorBool(pose->meshRenderer))
        pose->meshRenderer = model->get_gameObject()->AddComponent<RederEngine::MeshRenderer>();
    Ref<BodyTeleporter> teleporter = walker.character->get_gameObject()->AddComponent<BodyTeleporter>();
    teleporter->Hide();
    EXPECT_FALSE(pose->meshRenderer->get_enabled());
    Frame(1, 0.02);
    EXPECT_FALSE(pose->meshRenderer->get_enabled()) << "after one fixed step";
    Frame(1, 0.02);
    EXPECT_TRUE(pose->meshRenderer->get_enabled()) << "shown at the second";
}

TEST_F(TweenAndElementTest, SlotCheckReportsAtStartThenOnlyChanges)
{
    Ref<GameObject> object = New<GameObject>(Str("skeleton"));
    Ref<GameplayTests::SlotsProbe> slots = object->AddComponent<GameplayTests::SlotsProbe>();
    slots->shown = Str("open");
    Ref<SlotAttachmentCheck> check = object->AddComponent<SlotAttachmentCheck>();
    check->skeleton = slots;
    check->slotIndex = 2;
    check->attachmentName = Str("open");
    std::string* heard = new std::string;
    check->onChanged->AddCallback(RederEngine::Events::RederAction1<bool>::FromLambda([heard](bool v) { *heard += v ? "T" : "F"; }));
    check->Start();
    check->Update();
    slots->shown = Str("shut");
    check->Update();
    check->Update();
    slots->shown = nullptr;
    check->Update();
    slots->shown = Str("open");
    check->Update();
    EXPECT_EQ(*heard, "TFT") << "a slot without attachment is no match";
    delete heard;
}
// A live skeleton of one slot whose "close" animation (two seconds) turns its root and shows
// "shut" from its second second; bounding boxes need no atlas.
Ref<Spine::SkeletonAnimation> DoorSkeleton()
{
    ::TextAsset* text = NewObject<::TextAsset>();
    text->SetName("door.json");
    text->SetText(R"({"bones":[{"name":"root"}],"slots":[{"name":"door","bone":"root","attachmentname":"open"}],
        "skins":{"default":{"door":{"open":{"type":"boundingbox","vertices":[0,0,1,0,1,1]},"shut":{"type":"boundingbox","vertices":[0,0,1,1,0,1]}}}},
        "animations":{"close":{"slots":{"door":{"attachment":[{"time":0,"name":"open"},{"time":1,"name":"shut"}]}},
                               "bones":{"root":{"rotate":[{"time":0,"angle":0},{"time":2,"angle":90}]}}}}})");
    Ref<Spine::SkeletonDataAsset> data = RederEngine::ScriptableObject::CreateInstanceGeneric<Spine::SkeletonDataAsset>();
    data->skeletonJSON = Cast<RederEngine::TextAsset>(Ref<System::Object>(GetOrCreateManagedObject(text)));
    Ref<Spine::SkeletonAnimation> skeleton = New<GameObject>(Str("door"))->AddComponent<Spine::SkeletonAnimation>();
    skeleton->skeletonDataAsset = data;
    skeleton->AnimationName = Str("close");
    return skeleton;
}

// The slot check asks the live skeleton itself what its slot shows as the animation runs.
TEST_F(TweenAndElementTest, SlotCheckFollowsTheLiveSkeletonsAnimation)
{
    Ref<Spine::SkeletonAnimation> skeleton = DoorSkeleton();
    ASSERT_TRUE(skeleton->Initialize());
    Ref<SlotAttachmentCheck> check = skeleton->get_gameObject()->AddComponent<SlotAttachmentCheck>();
    check->skeleton = skeleton;
    check->slotIndex = 0;
    check->attachmentName = Str("shut");
    std::string* heard = new std::string;
    check->onChanged->AddCallback(RederEngine::Events::RederAction1<bool>::FromLambda([heard](bool v) { *heard += v ? "T" : "F"; }));
    check->Start();
    EXPECT_EQ(skeleton->GetSlotAttachmentName(0)->ToUtf8(), "open");
    EXPECT_EQ(skeleton->GetSlotAttachmentName(1).Get(), nullptr) << "no such slot";
    skeleton->GetCurrent(0)->set_Time(1.5f);
    skeleton->Update();
    check->Update();
    skeleton->GetCurrent(0)->set_Time(0.25f);
    skeleton->Update();
    check->Update();
    EXPECT_EQ(*heard, "FTF");
    delete heard;
}

Ref<RederEngine::TextAsset> KitText(const char* name, const std::string& body)
{
    ::TextAsset* text = NewObject<::TextAsset>();
    text->SetName(name);
    text->SetText(body.c_str());
    return Cast<RederEngine::TextAsset>(Ref<System::Object>(GetOrCreateManagedObject(text)));
}

// Skeleton data whose read failed reads again from the asset and through its atlas as they are
// after the atlas's Clear.
TEST_F(TweenAndElementTest, SkeletonDataReadsAgainThroughAClearedAtlas)
{
    const std::string page = "page.png\nsize: 64, 64\nformat: rgba8888\nfilter: linear,linear\nrepeat: none\n";
    auto region = [](const char* name) {
        return std::string(name) + "\n  rotate: false\n  xy: 0, 24\n  size: 64, 16\n  orig: 64, 16\n  offset: 0, 0\n  index: -1\n";
    };
    const char* sign = R"({"bones":[{"name":"root"}],"slots":[{"name":"sign","bone":"root","attachmentname":"plank"}],
        "skins":{"default":{"sign":{"plank":{"width":64,"height":16}}}}})";
    Ref<Spine::AtlasAsset> atlas = RederEngine::ScriptableObject::CreateInstanceGeneric<Spine::AtlasAsset>();
    atlas->atlasFile = KitText("sign.atlas", page + region("board"));
    Ref<Spine::SkeletonDataAsset> data = RederEngine::ScriptableObject::CreateInstanceGeneric<Spine::SkeletonDataAsset>();
    data->skeletonJSON = KitText("sign.json", "{\"bones\":[");
    data->atlasAssets = System::Array<Spine::AtlasAsset>::New(1);
    (*data->atlasAssets)[0] = atlas;
    EXPECT_EQ(data->GetSkeletonData(), nullptr) << "broken data";
    EXPECT_EQ(atlas->get_RegionCount(), 1);

    data->skeletonJSON = KitText("sign.json", sign);
    atlas->atlasFile = KitText("sign.atlas", page + region("board") + region("plank"));
    atlas->Clear();
    const auto read = data->GetSkeletonData();
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read->DefaultSkin->GetAttachment(0, "plank"), nullptr) << "read through the atlas as it is now";
    atlas->Clear();
    EXPECT_EQ(data->GetSkeletonData(), read) << "kept once read";
}

TEST_F(TweenAndElementTest, SkeletonPanelOpensItsTrackAtHalfSpeedAndShowsItAtItsStartOrEnd)
{
    Ref<Spine::SkeletonAnimation> skeleton = DoorSkeleton();
    ASSERT_TRUE(skeleton->Initialize());
    skeleton->timeScale = 2;
    Ref<SkeletonPanel> panel = New<GameObject>(Str("panel"))->AddComponent<SkeletonPanel>();
    EXPECT_TRUE(TouchInputManager::get_Instance()->targets->Contains(panel)) << "a panel takes touches";
    panel->skeleton = skeleton;
    Ref<Spine::TrackEntry> track = skeleton->GetCurrent(0);
    ASSERT_NE(track.Get(), nullptr);
    track->set_Time(1.7f);
    panel->set_enabled(false);
    int32_t* done = new int32_t(0);
    panel->Open(System::Action::FromLambda([done] { ++*done; }));
    EXPECT_EQ(track->get_Time(), 0.0f) << "restarted";
    EXPECT_EQ(track->get_TimeScale(), 0.5f);
    EXPECT_TRUE(panel->get_enabled());
    // Two seconds of animation at the skeleton's speed 2 and the track's 0.5.
    panel->timers->Update(1.9f);
    EXPECT_EQ(*done, 0);
    panel->timers->Update(0.2f);
    EXPECT_EQ(*done, 1);
    delete done;

    const struct
    {
        uint8_t style;
        bool sounds;
        float time;
    } cases[] = {{1, false, 1.0f}, {1, true, 0.0f}, {0, false, 0.0f}, {0, true, 0.0f}};
    for (const auto& c : cases)
    {
        track->set_Time(0.5f);
        panel->SetShownAndTrack(true, false, c.style, false, c.sounds);
        EXPECT_EQ(track->get_Time(), c.time) << int(c.style) << " " << c.sounds;
    }
    EXPECT_TRUE(skeleton->get_gameObject()->get_activeSelf());
    panel->SetShownAndTrack(false, false, 0, false, false);
    EXPECT_FALSE(skeleton->get_gameObject()->get_activeSelf()) << "the skeleton hides with the panel";
}
} // namespace CharacterTests
