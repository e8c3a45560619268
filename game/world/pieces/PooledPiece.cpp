#include "game/world/pieces/PooledPiece.h"

#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/session/config/GameConfig.h"
#include "game/session/context/AssetRegistry.h"

Ref<RederEngine::Rigidbody2D> PieceFollower::get_Body()
{
    if (!RederEngine::Object::OperatorBool(body))
        body = GetComponent<RederEngine::Rigidbody2D>();
    return body;
}

void PieceFollower::SetCarrier(Ref<RederEngine::Rigidbody2D> carrierBody)
{
    Ref<RederEngine::Rigidbody2D> own = get_Body();
    if (RederEngine::Object::OperatorBool(carrierBody))
    {
        carrier = carrierBody;
        offset = own->get_position() - carrierBody->get_position();
        set_enabled(true);
        return;
    }
    carrier = nullptr;
    set_enabled(false);
    own->set_interpolation(RederEngine::RigidbodyInterpolation2D::None);
    own->set_velocity({0.0f, 0.0f});
}

void PieceFollower::FixedUpdate()
{
    if (RederEngine::Object::OperatorBool(carrier))
        get_Body()->set_position(carrier->get_position() + offset);
}

RederEngine::Vector3 PooledPiece::get_Position()
{
    const RederEngine::Vector2 p = get_Body()->get_position();
    return {p.x, p.y, 0.0f};
}

void PooledPiece::set_Position(float x, float y, float z)
{
    storedPosition = {x, y};
    get_Body()->set_position(storedPosition);
    Ref<RederEngine::Transform> rendererTransform = get_RendererTransform();
    const RederEngine::Vector3 local = rendererTransform->get_localPosition();
    rendererTransform->set_localPosition({local.x, local.y, z + depthOffset});
}

void PooledPiece::SetLook(bool collectedBefore)
{
    const float alpha = collectedBefore && !GameConfig::LooksPiecesUniform() ? kCollectedBeforeAlpha : kLookAlpha;
    animPlayer->SetColor(kLookGrey, kLookGrey, kLookGrey, alpha);
}

Ref<RederEngine::Transform> PooledPiece::get_Parent()
{
    return get_Body()->get_transform()->get_parent();
}

void PooledPiece::SetParent(Ref<RederEngine::Transform> parent)
{
    Ref<RederEngine::Transform> own = get_Body()->get_transform();
    if (own->get_parent().Get() == parent.Get())
        return;
    const RederEngine::Vector2 kept = get_Body()->get_position();
    own->SetParent(parent);
    get_Body()->set_position(kept);
}

void PooledPiece::Attach(Ref<RederEngine::Transform> parent, Ref<RederEngine::Transform> fallbackParent, Ref<RederEngine::Rigidbody2D> carrierBody)
{
    if (!RederEngine::Object::OperatorBool(carrierBody))
    {
        SetParent(fallbackParent);
        return;
    }
    follower->SetCarrier(carrierBody);
    SetParent(parent);
}

Ref<PoseMeshRenderer> PooledPiece::PoseTarget()
{
    return Cast<PoseMeshRenderer>(Cast<PoseAnimStatePlayer>(animPlayer)->poseTarget);
}

Ref<RederEngine::Transform> PooledPiece::get_RendererTransform()
{
    return PoseTarget()->get_transform();
}

void PooledPiece::CaptureDepth()
{
    depthOffset = get_RendererTransform()->get_localPosition().z;
}

void PooledPiece::RestorePosition()
{
    if (!follower->get_enabled()) // a carried piece moves with its carrier
        get_Body()->set_position(storedPosition);
}

void PooledPiece::Reset()
{
    set_TouchEnabled(true);
    get_Body()->set_interpolation(RederEngine::RigidbodyInterpolation2D::None);
    follower->set_enabled(false);
    Ref<PoseMeshRenderer> target = PoseTarget();
    target->EnsureComponents();
    Ref<RederEngine::MeshRenderer> renderer = target->meshRenderer;
    if (!RederEngine::Object::OperatorBool(renderer))
        return; // nothing drawn yet, nothing to hide
    renderer->set_enabled(false);
    StartCoroutine(CreateRevealRoutine(renderer));
}

void PooledPiece::Detach()
{
    follower->SetCarrier(nullptr);
}

Ref<System::Collections::IEnumerator> PooledPiece::CreateRevealRoutine(Ref<RederEngine::MeshRenderer> renderer)
{
    co_yield nullptr;
    co_yield nullptr;
    if (RederEngine::Object::OperatorBool(renderer))
        renderer->set_enabled(true);
}

Ref<PooledPiece> PieceSupply::get_Prefab()
{
    Ref<PooledPiece>& prefab = StaticsOf<PieceSupply>().prefab;
    if (!RederEngine::Object::OperatorBool(prefab))
        prefab = AssetRegistry::GetNamedAs<PooledPiece>(AssetRegistry::kPieceName);
    return prefab;
}

bool PieceSupply::HasPrefab()
{
    return RederEngine::Object::OperatorBool(get_Prefab());
}

static Ref<ObjectRecycler> PiecePool()
{
    Ref<ObjectRecycler>& pool = StaticsOf<PieceSupply>().pool;
    if (!pool)
        pool = New<ObjectRecycler>();
    return pool;
}

Ref<PooledPiece> PieceSupply::Take()
{
    Ref<PooledPiece> piece = PiecePool()->Take<PooledPiece>(get_Prefab());
    piece->get_gameObject()->SetActive(true); // a new copy of the inactive template
    piece->animPlayer->SetColor(PooledPiece::kLookGrey, PooledPiece::kLookGrey, PooledPiece::kLookGrey, PooledPiece::kLookAlpha);
    return piece;
}

void PieceSupply::Recycle(Ref<PooledPiece> piece)
{
    PiecePool()->Return(get_Prefab(), piece, kKeptPieces);
}

void PieceSupply::Prewarm(int32_t count, Ref<RederEngine::Transform> parent)
{
    if (Ref<PooledPiece> prefab = get_Prefab(); RederEngine::Object::OperatorBool(prefab))
        PiecePool()->Prefill(prefab, count, parent);
}

REDER_CLASS_BEGIN(PieceFollower, "", "PieceFollower")
    REDER_FIELD(body);
    REDER_FIELD(carrier);
    REDER_FIELD(offset);
    REDER_METHOD(get_Body);
    REDER_METHOD(SetCarrier);
    REDER_METHOD(FixedUpdate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PooledPiece, "", "PooledPiece")
    REDER_FIELD(animPlayer);
    REDER_FIELD(follower);
    REDER_FIELD(storedPosition);
    REDER_FIELD(touch);
    REDER_FIELD(depthOffset);
    REDER_METHOD(get_Body);
    REDER_METHOD(get_Position);
    REDER_METHOD(set_Position);
    REDER_METHOD(get_Rotation);
    REDER_METHOD(set_Rotation);
    REDER_METHOD(get_Interpolation);
    REDER_METHOD(set_Interpolation);
    REDER_METHOD(get_TouchEnabled);
    REDER_METHOD(set_TouchEnabled);
    REDER_METHOD(SetLook);
    REDER_METHOD(get_Parent);
    REDER_METHOD(SetParent);
    REDER_METHOD(Attach);
    REDER_METHOD(get_RendererTransform);
    REDER_METHOD(CreateRevealRoutine);
    REDER_METHOD(Awake);
    REDER_METHOD(CaptureDepth);
    REDER_METHOD(FixedUpdate);
    REDER_METHOD(RestorePosition);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(Reset);
    REDER_METHOD(Detach);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PieceSupply, "", "PieceSupply")
    REDER_STATICS();
    REDER_STATIC_FIELD(prefab);
    REDER_STATIC_FIELD(pool);
    REDER_METHOD(get_Prefab);
    REDER_METHOD(Take);
    REDER_METHOD(Recycle);
    REDER_METHOD(Prewarm);
REDER_CLASS_END()
