// Pooled pieces on the real 2D world: placement through the body, the faded look, re-parenting,
// riding on a carrier, a reused piece's reset, and the shared piece pool.
#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/session/config/GameConfig.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/world/pieces/tests/PieceRig.h"
#include "game/world/pieces/tests/PieceDoubles.h"
#include "game/framework/pools/PrefabPool.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Transform;

class PooledPieceTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        StaticsOf<PieceSupply>() = {};
        StaticsOf<PieceSupply>().prefab = MakePiecePrefab(-0.5f);
    }
    Ref<Transform> Holder(const char* name, float x)
    {
        Ref<Transform> holder = New<GameObject>(Str(name))->get_transform();
        holder->set_position({x, 0.0f, 0.0f});
        return holder;
    }
};

TEST_F(PooledPieceTest, APieceIsPlacedThroughItsBodyWithTheRenderersDepthOffset)
{
    Ref<PooledPiece> piece = PieceSupply::Take();
    EXPECT_FLOAT_EQ(piece->depthOffset, -0.5f);
    piece->set_Position(1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(piece->get_RendererTransform()->get_localPosition().z, 2.5f);
    const RederEngine::Vector3 p = piece->get_Position();
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 0.0f);
    piece->get_Body()->set_position({7.0f, 7.0f});
    piece->RestorePosition();
    EXPECT_EQ(piece->get_Position().x, 1.0f) << "pinned where it was last put";
    Cast<PoseAnimStatePlayer>(piece->animPlayer)->poseTarget = piece->touch;
    EXPECT_THROW(piece->get_RendererTransform(), ThrownException) << "the pose target must be a pose renderer";
}

TEST_F(PooledPieceTest, ACollectedBeforePieceLooksFadedUnlessAllLookTheSame)
{
    struct Case
    {
        bool collectedBefore;
        bool uniform;
        float alpha;
    };
    Ref<PooledPiece> piece = PieceSupply::Take();
    Ref<GameConfig> config = GameConfig::Create();
    StaticsOf<GameConfig>().instance = config;
    for (const Case c : {Case{true, false, 0.15f}, Case{true, true, 0.5f}, Case{false, false, 0.5f}, Case{false, true, 0.5f}})
    {
        config->pieceLookUniform = c.uniform;
        piece->SetLook(c.collectedBefore);
        const RederEngine::Color colour = piece->animPlayer->get_Color();
        EXPECT_FLOAT_EQ(colour.a, c.alpha) << c.collectedBefore << " " << c.uniform;
        EXPECT_FLOAT_EQ(colour.r, 0.5f);
    }
    StaticsOf<GameConfig>().instance = nullptr;
}

TEST_F(PooledPieceTest, ReparentingKeepsTheBodyInPlaceAndADestroyedCarrierMeansTheFallback)
{
    Ref<PooledPiece> piece = PieceSupply::Take();
    piece->set_Position(3.0f, 1.0f, 0.0f);
    Ref<Transform> first = Holder("first", 10.0f);
    piece->SetParent(first);
    EXPECT_EQ(piece->get_Parent().Get(), first.Get());
    EXPECT_EQ(piece->get_Position().x, 3.0f);
    piece->SetParent(first);
    EXPECT_EQ(piece->get_Position().x, 3.0f);

    Ref<Transform> fallback = Holder("fallback", -5.0f);
    Ref<RederEngine::Rigidbody2D> carrier = New<GameObject>(Str("carrier"))->AddComponent<RederEngine::Rigidbody2D>();
    RederEngine::Object::DestroyImmediate(carrier->get_gameObject());
    piece->Attach(first, fallback, carrier);
    EXPECT_EQ(piece->get_Parent().Get(), fallback.Get());
    EXPECT_FALSE(piece->follower->get_enabled());

    Ref<RederEngine::Rigidbody2D> moving = New<GameObject>(Str("moving"))->AddComponent<RederEngine::Rigidbody2D>();
    moving->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
    moving->set_position({1.0f, 1.0f});
    piece->Attach(first, fallback, moving);
    EXPECT_EQ(piece->get_Parent().Get(), first.Get());
    moving->set_position({2.0f, 4.0f});
    piece->follower->FixedUpdate();
    piece->RestorePosition();
    EXPECT_EQ(piece->get_Position().x, 4.0f) << "rides at its offset";
    EXPECT_EQ(piece->get_Position().y, 4.0f);
    piece->Detach();
    EXPECT_FALSE(piece->follower->get_enabled());
    EXPECT_EQ(piece->get_Body()->get_velocity().x, 0.0f);
}

TEST_F(PooledPieceTest, AReusedPieceComesBackTouchableAndFreeOfItsCarrier)
{
    Ref<PooledPiece> piece = PieceSupply::Take();
    piece->set_TouchEnabled(false);
    piece->set_Interpolation(RederEngine::RigidbodyInterpolation2D::Interpolate);
    PieceSupply::Recycle(piece);
    EXPECT_FALSE(piece->get_gameObject()->get_activeSelf());
    EXPECT_EQ(PieceSupply::Take().Get(), piece.Get());
    EXPECT_TRUE(piece->get_TouchEnabled());
    EXPECT_EQ(piece->get_Interpolation(), RederEngine::RigidbodyInterpolation2D::None);
    EXPECT_FALSE(piece->follower->get_enabled());
}

TEST_F(PooledPieceTest, AReusedPieceShowsItsRendererOnlyAtTheRevealRoutinesThirdStep)
{
    Ref<PooledPiece> piece = PieceSupply::Take();
    Ref<RederEngine::MeshRenderer> renderer = piece->animPlayer->get_gameObject()->AddComponent<RederEngine::MeshRenderer>();
    PieceSupply::Recycle(piece);
    ASSERT_EQ(PieceSupply::Take().Get(), piece.Get());
    EXPECT_FALSE(renderer->get_enabled()) << "hidden by the reset, the routine's first step";
    Frame();
    EXPECT_FALSE(renderer->get_enabled()) << "the second step still waits";
    Frame();
    EXPECT_TRUE(renderer->get_enabled()) << "shown at the third step";

    PieceSupply::Recycle(piece);
    PieceSupply::Take();
    RederEngine::Object::DestroyImmediate(renderer);
    Frame(3);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(renderer)) << "a renderer destroyed meanwhile is left alone";
}

TEST_F(PooledPieceTest, PrewarmedPiecesWaitInactiveUnderTheirParentAndAreHandedOutFirst)
{
    Ref<Transform> root = Holder("root", 0.0f);
    PieceSupply::Prewarm(20, root);
    ASSERT_EQ(root->get_childCount(), 20);
    EXPECT_FALSE(root->GetChild(19)->get_gameObject()->get_activeSelf());
    Ref<PooledPiece> piece = PieceSupply::Take();
    EXPECT_EQ(piece->get_transform()->get_parent().Get(), root.Get());
    EXPECT_TRUE(piece->get_gameObject()->get_activeSelf());
}
TEST_F(PooledPieceTest, APlayingLoopingEffectOutlivesAPauseAndGoesBackOnlyWhenStopped)
{
    Ref<GameObject> object = New<GameObject>(Str("smoke"));
    Ref<GameTests::ScriptedPart> part = object->AddComponent<GameTests::ScriptedPart>();
    part->loops = true;
    Ref<PooledEffect> effect = object->AddComponent<PooledEffect>();
    effect->parts = System::Array<EffectPart>::New(1);
    (*effect->parts)[0] = part;
    int32_t released = 0;
    effect->releaseHandler = EffectReleaseHandler::FromLambda([&released](Ref<PooledEffect>, bool) { ++released; });
    StartScripts();
    EXPECT_TRUE(effect->looping) << "read at start-up";
    effect->Play();
    part->playing = false; // paused: the part answers that it does not play
    for (int32_t i = 0; i < 3; ++i)
    {
        Frame();
        effect->Update();
    }
    EXPECT_EQ(released, 0);
    effect->Stop();
    effect->Update();
    EXPECT_EQ(released, 1);
}
} // namespace CharacterTests
