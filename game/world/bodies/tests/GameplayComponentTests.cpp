// The small components: the timed enabler's countdown, the frame-rate label's counts, the 3D
// explosion and sweep guard, and the movement tracker standing still.
#include <gtest/gtest.h>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/physics3d/Collider.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/world/bodies/ExplosionForce.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/session/config/GameConfig.h"
#include "game/world/shapes/FrameQuad.h"
#include "game/characters/rig/FrameRect.h"
#include "game/presentation/controls/ProfileMismatchEvent.h"
#include "game/world/tiles/SceneAssets.h"
#include "game/world/effects/TransformKeeper.h"
#include "game/dev/GuiBlocker.h"
#include "game/world/effects/SpriteProjectile.h"
#include "api/core/Renderer.h"
#include "game/dev/FrameRateLabel.h"
#include "game/services/input/MotionTracker.h"
#include "game/world/bodies/SweepGuard.h"
#include "game/framework/timing/TimedEnabler.h"
#include "game/world/actions/TransformTweens.h"
#include "game/world/elements/tests/GameplayDoubles.h"

namespace CharacterTests
{
using GameplayTests::MethodProbe;
using RederEngine::GameObject;

class SmallComponentTest : public CharacterWorldTest
{
protected:
    // Frames with the enabler's per-frame message while it is enabled.
    void RunEnabler(const Ref<TimedEnabler>& enabler, int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            Frame();
            if (enabler->get_enabled())
                enabler->Update();
        }
    }
};

TEST_F(SmallComponentTest, TimedEnablerSwitchesOffAfterItsDurationAndBeginRestartsIt)
{
    Ref<GameObject> owner = New<GameObject>(Str("owner"));
    Ref<MethodProbe> target = owner->AddComponent<MethodProbe>();
    Ref<TimedEnabler> enabler = owner->AddComponent<TimedEnabler>();
    enabler->targets = System::Array<RederEngine::Behaviour>::New(1);
    (*enabler->targets)[0] = target;
    EXPECT_EQ(enabler->duration, 2.0f);

    enabler->Begin();
    RunEnabler(enabler, 126); // 2.1 s
    EXPECT_FALSE(target->get_enabled());
    EXPECT_FALSE(enabler->get_enabled());

    target->set_enabled(true);
    enabler->Begin();
    RunEnabler(enabler, 60);
    enabler->Begin(); // after 1 s: the full 2 s again
    RunEnabler(enabler, 90);
    EXPECT_TRUE(target->get_enabled()) << "2.5 s after the first Begin, 1.5 s after the second";
    RunEnabler(enabler, 36);
    EXPECT_FALSE(target->get_enabled());

    enabler->Begin();
    enabler->Keep();
    EXPECT_TRUE(target->get_enabled());
    EXPECT_FALSE(enabler->get_enabled());
}

TEST_F(SmallComponentTest, FrameRateLabelCountsTheLastHalfSecond)
{
    Ref<FrameRateLabel> label = New<GameObject>(Str("fps"))->AddComponent<FrameRateLabel>();
    for (int32_t i = 1; i <= 29; ++i)
        label->Step(static_cast<float>(i) / 64.0f);
    EXPECT_EQ(label->framesPerSecond, 0) << "not half a second yet";
    label->Step(0.5f); // 30 frames in 0.5 s, the longest 3/64 s
    EXPECT_EQ(label->framesPerSecond, 60);
    EXPECT_EQ(label->worstPerSecond, 21);
    EXPECT_EQ(label->frames, 0);
}

TEST_F(SmallComponentTest, FrameQuadPicksItsMaterialByTheNudgedFrameAndSizesByTheTexture)
{
    EXPECT_EQ(FrameQuad::FrameIndex(2.9995f), 3);
    EXPECT_EQ(FrameQuad::FrameIndex(2.998f), 2);
    Ref<FrameQuad> quad = New<GameObject>(Str("quad"))->AddComponent<FrameQuad>();
    quad->materials = System::Array<RederEngine::Material>::New(3);
    quad->frame = 2.9995f;
    EXPECT_FALSE(quad->get_FrameValid()) << "three materials: frame 3 is out of range";
    EXPECT_EQ(quad->BuildQuad().Get(), nullptr);
    quad->frame = 2.0f;
    quad->set_Frame(2.5f);
    EXPECT_EQ(quad->frame, 2.0f) << "the same frame is not written";
    quad->set_Frame(-2.0f);
    EXPECT_FALSE(quad->get_FrameValid());

    Ref<System::Array<RederEngine::Vector3>> corners = FrameQuad::QuadVertices(256, 128, {0.5f, 0.0f});
    EXPECT_FLOAT_EQ((*corners)[2].x - (*corners)[0].x, 2.56f);
    EXPECT_FLOAT_EQ((*corners)[2].y - (*corners)[0].y, 1.28f);
    EXPECT_FLOAT_EQ((*corners)[0].x, 0.0f) << "moved right by half its width";
    EXPECT_FLOAT_EQ((*corners)[0].y, -0.64f);
    const RederEngine::Color32 c = FrameQuad::ToColor32({1.2f, 0.5f, -1.0f, 1.0f});
    EXPECT_EQ(int(c.r), 255);
    EXPECT_EQ(int(c.g), 127);
    EXPECT_EQ(int(c.b), 0);
}

TEST_F(SmallComponentTest, ProfileEventFiresOnlyForAnotherControlScheme)
{
    Ref<GameConfig> config = GameConfig::Create();
    config->controlScheme = 2;
    StaticsOf<GameConfig>().instance = config;
    int32_t* fired = new int32_t(0);
    for (int32_t profile : {2, 1})
    {
        Ref<ProfileMismatchEvent> event = New<GameObject>(Str("event"))->AddComponent<ProfileMismatchEvent>();
        event->profile = profile;
        event->onMismatch->AddCallback(RederEngine::Events::RederAction::FromLambda([fired]() { ++*fired; }));
        event->Start();
    }
    EXPECT_EQ(*fired, 1);
    delete fired;
}

TEST_F(SmallComponentTest, SceneHelpersDestroyKeepAndShowAsTold)
{
    Ref<GameObject> owner = New<GameObject>(Str("owner"));
    Ref<GameObject> doomed = New<GameObject>(Str("doomed"));
    Ref<SelfDestroyer> destroyer = owner->AddComponent<SelfDestroyer>();
    destroyer->target = doomed;
    destroyer->Start();
    EXPECT_FALSE(RederEngine::Object::OperatorBool(doomed));
    EXPECT_FALSE(RederEngine::Object::OperatorBool(destroyer));
    EXPECT_TRUE(RederEngine::Object::OperatorBool(owner));

    Ref<TransformKeeper> keeper = owner->AddComponent<TransformKeeper>();
    owner->get_transform()->set_localPosition({1.0f, 2.0f, 3.0f});
    keeper->keepPosition = true;
    keeper->Start();
    owner->get_transform()->set_localPosition({5.0f, 5.0f, 5.0f});
    owner->get_transform()->set_localEulerDegrees({0.0f, 0.0f, 40.0f});
    keeper->Update();
    EXPECT_EQ(owner->get_transform()->get_localPosition().x, 1.0f);
    EXPECT_NEAR(owner->get_transform()->get_localEulerDegrees().z, 40.0f, 1e-3f) << "the rotation is not kept";

    Walker walker = MakeWalker("walker", 0.0f, 5.0f);
    Ref<GroundedRendererToggle> toggle = walker.character->get_gameObject()->AddComponent<GroundedRendererToggle>();
    toggle->sensor = walker.ground;
    toggle->renderer = walker.character->get_gameObject()->AddComponent<RederEngine::MeshRenderer>();
    toggle->Update();
    EXPECT_EQ(toggle->renderer->get_enabled(), walker.ground->get_IsGrounded());

    const RederEngine::Rect area = GuiBlocker::ScreenArea({0.25f, 0.5f, 0.5f, 0.25f}, 400.0f, 800.0f);
    EXPECT_EQ(area.m_XMin, 100.0f);
    EXPECT_EQ(area.m_YMin, 200.0f) << "the fractions' origin is the bottom";
    EXPECT_EQ(area.m_Width, 200.0f);
    EXPECT_EQ(area.m_Height, 200.0f);
}

TEST_F(SmallComponentTest, AssetsListPlatformsAndMakeTheirSlotLists)
{
    Ref<PlatformFilter> filter = Cast<PlatformFilter>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<PlatformFilter>()));
    EXPECT_FALSE(filter->Contains(8)) << "no list";
    filter->platforms = System::Array<int32_t>::New(2);
    (*filter->platforms)[0] = 8;
    (*filter->platforms)[1] = 31;
    EXPECT_TRUE(filter->Contains(31));
    EXPECT_FALSE(filter->Contains(11));
    Ref<MeshCacheAsset> cache = MeshCacheAsset::Create();
    ASSERT_NE(cache->get_Meshes().Get(), nullptr);
    ASSERT_NE(cache->get_Sets().Get(), nullptr);
    EXPECT_EQ(cache->get_Meshes()->Add(New<TileMeshEntry>(nullptr, cache)), 0);
}

TEST_F(SmallComponentTest, ExplosionListsABodyOncePerCollider)
{
    Ref<GameObject> crate = New<GameObject>(Str("crate"));
    Ref<RederEngine::Rigidbody> body = crate->AddComponent<RederEngine::Rigidbody>();
    crate->AddComponent<RederEngine::BoxCollider>();
    crate->AddComponent<RederEngine::SphereCollider>();
    New<GameObject>(Str("wall"))->AddComponent<RederEngine::BoxCollider>(); // no body
    auto pushed = ExplosionForce::Explode({1.0f, 0.0f, 0.0f}, 5.0f, 10.0f);
    ASSERT_EQ(pushed->get_Count(), 2);
    EXPECT_EQ((*pushed)[0].Get(), body.Get());
    EXPECT_EQ((*pushed)[1].Get(), body.Get());
}

TEST_F(SmallComponentTest, SweepGuardLeavesMovesBelowTheBodySizeAlone)
{
    Ref<GameObject> wall = New<GameObject>(Str("wall"));
    wall->get_transform()->set_position({3.0f, 0.0f, 0.0f});
    wall->AddComponent<RederEngine::BoxCollider>()->set_size({0.1f, 4.0f, 4.0f});
    Ref<GameObject> ball = New<GameObject>(Str("ball"));
    ball->set_layer(8);
    Ref<RederEngine::Rigidbody> body = ball->AddComponent<RederEngine::Rigidbody>();
    body->set_isKinematic(true);
    ball->AddComponent<RederEngine::BoxCollider>();
    Ref<SweepGuard> guard = ball->AddComponent<SweepGuard>();
    guard->layers = ~(1 << 8);
    guard->Start();
    EXPECT_FLOAT_EQ(guard->minExtent, 1.0f);

    for (int32_t i = 1; i <= 10; ++i)
    {
        body->set_position({0.5f * static_cast<float>(i), 0.0f, 0.0f});
        guard->FixedUpdate();
        EXPECT_FLOAT_EQ(body->get_position().x, 0.5f * static_cast<float>(i)) << "step " << i << " crosses the wall uncorrected";
    }
    guard->previousPosition = {0.0f, 0.0f, 0.0f};
    body->set_position({6.0f, 0.0f, 0.0f});
    guard->FixedUpdate();
    EXPECT_NEAR(body->get_position().x, 2.95f - 0.9f, 1e-4f) << "put back before the wall by the reduced size";
}

TEST_F(SmallComponentTest, AStillTrackerKeepsItsDirectionAndTheSwingStaysFinite)
{
    Ref<GameObject> mover = New<GameObject>(Str("mover"));
    Ref<MotionTracker> tracker = mover->AddComponent<MotionTracker>();
    tracker->Start();
    tracker->Update();
    EXPECT_EQ(tracker->get_Direction().x, 0.0f) << "zero before the first move";
    mover->get_transform()->set_localPosition({2.0f, 0.0f, 0.0f});
    tracker->Update();
    tracker->Update(); // standing still
    EXPECT_EQ(tracker->get_Direction().x, 1.0f);
    EXPECT_EQ(tracker->get_Direction().y, 0.0f);

    Ref<GameObject> still = New<GameObject>(Str("still"));
    Ref<SidewaysOscillator> swing = New<SidewaysOscillator>(still);
    swing->frequency = 1.0f;
    swing->amplitude = 2.0f;
    still->GetComponent<MotionTracker>()->Start();
    Frame();
    still->GetComponent<MotionTracker>()->Update();
    const RederEngine::Vector3 at = still->get_transform()->get_localPosition();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << "no direction yet: the swing stays at its start";
}
TEST_F(SmallComponentTest, AFrameRectKeepsItsMarginShrinksAndMeasuresInWorldUnits)
{
    Ref<FrameRect> rect = FrameRect::FromFrame({10.0f, 20.0f, 100.0f, 50.0f}, 2.0f, {0.5f, 0.25f}, {1.0f, 1.0f});
    EXPECT_FLOAT_EQ(rect->min.x, 12.0f);
    EXPECT_FLOAT_EQ(rect->max.y, 68.0f);
    EXPECT_FLOAT_EQ(rect->get_Size().x, 96.0f);
    Ref<FrameRect> inner = rect->Shrink(8.0f);
    EXPECT_FLOAT_EQ(inner->get_Size().y, 30.0f);
    EXPECT_FLOAT_EQ(inner->pivot.y, 0.25f);
    const RederEngine::Rect world = rect->ToWorld(2.0f, 1.0f);
    EXPECT_FLOAT_EQ(world.m_XMin, 0.24f);
    EXPECT_FLOAT_EQ(world.m_Width, 1.92f);
    EXPECT_FLOAT_EQ(world.m_Height, 0.46f);

    EXPECT_TRUE(FrameRect::op_Equality(rect, rect->Shrink(0.0f)));
    EXPECT_FALSE(FrameRect::op_Equality(rect, inner));
    EXPECT_FALSE(FrameRect::op_Equality(rect, nullptr));
    EXPECT_TRUE(FrameRect::op_Equality(nullptr, nullptr));
}
TEST_F(SmallComponentTest, ASpriteProjectileShowsItsNamedFrameAndWearsTheSpritesColour)
{
    Ref<FrameAtlas> sheet = New<FrameAtlas>();
    sheet->inverseSize = {1.0f / 256.0f, -1.0f / 256.0f};
    for (const char* name : {"rock", "spark"})
    {
        Ref<AtlasFrame> frame = New<AtlasFrame>();
        frame->bottomRight = {name[0] == 'r' ? 20.0f : 40.0f, 10.0f};
        sheet->AddFrame(Str(name), frame);
    }
    Ref<SheetSprite> piece = SheetSprite::Create(sheet, Str("rock"), Str("shot"));
    Ref<SpriteProjectile> shot = piece->get_gameObject()->AddComponent<SpriteProjectile>();
    shot->piece = piece;
    shot->Start();
    EXPECT_FLOAT_EQ(piece->get_Frame()->bottomRight.x, 20.0f) << "an empty name keeps the frame";
    shot->spriteName = Str("missing");
    shot->Start();
    EXPECT_FLOAT_EQ(piece->get_Frame()->bottomRight.x, 20.0f);
    shot->spriteName = Str("spark");
    shot->Start();
    EXPECT_FLOAT_EQ(piece->get_Frame()->bottomRight.x, 40.0f);

    shot->SetColor(0.2f, 0.4f, 0.6f, 1.0f);
    EXPECT_FLOAT_EQ(piece->tint.g, 0.2f) << "stored at half intensity by the sprite";
    EXPECT_FLOAT_EQ(shot->get_Color().b, 0.6f);
    shot->set_Color({1.0f, 1.0f, 1.0f, 0.5f});
    EXPECT_FLOAT_EQ(piece->get_Color().a, 0.5f);
}
} // namespace CharacterTests
