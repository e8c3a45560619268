#include "game/world/touch/MushroomGrowTarget.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <cmath>
#include <limits>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/world/touch/GestureListener.h"

using RederEngine::Object;
using RederEngine::Physics2D;
using RederEngine::Vector2;
using PieceStack = System::Collections::Generic::List<MushroomPiece>;

void hitInfo::Set(Ref<RederEngine::Collider2D> hit)
{
    collider = hit;
    if (!Object::OperatorBool(hit) || hit->get_isTrigger())
    {
        invalid = true;
        rb = nullptr;
        return;
    }
    rb = hit->get_attachedRigidbody();
    if (Object::OperatorBool(rb) && (rb->IsKinematic() || rb->get_mass() > MushroomGrowTarget::kHeaviestBody))
        rb = nullptr;
    invalid = false;
}

int32_t hitInfo::Same(const hitInfo& a, const hitInfo& b)
{
    if (a.invalid)
        return 2;
    if (b.invalid)
        return 0;
    return Object::CompareEngineObjects(a.rb.Get(), b.rb.Get()) ? 2 : 0;
}

void growMushrommParams::SetSolid(bool on)
{
    if (on)
        state = kSolid;
    else if (state == kSolid)
        state = kCleared;
}

void MushroomGrowTarget::ctor()
{
    TouchTarget::ctor();
    inputEnabled = true;
    controlsVisible = true;
    tint = {0.5f, 0.5f, 0.5f, 0.5f};
    path = New<System::Collections::Generic::List<Vector2>>(kPathCapacity);
    modeFlags = 0x7FFFFFFF;
}

void MushroomGrowTarget::Awake()
{
    Register();
    hitBuffer = System::Array<RederEngine::RaycastHit2D>::New(kHitCapacity);
    set_Order(kTouchPriority);
    pool = New<System::Collections::Generic::Dictionary<MushroomPiece, PieceStack>>();
    // Growth casts never hit triggers; set once here so that every query of the game behaves
    // the same whether or not a swipe has happened yet.
    Physics2D::set_queriesHitTriggers(false);
    StaticsOf<MushroomGrowTarget>().current = this;
}

void MushroomGrowTarget::OnDestroy()
{
    Unregister();
    Ref<MushroomGrowTarget>& current = StaticsOf<MushroomGrowTarget>().current;
    if (current.Get() == this)
        current = nullptr;
}

Ref<MushroomGrowTarget> MushroomGrowTarget::get_Current()
{
    Ref<MushroomGrowTarget> current = StaticsOf<MushroomGrowTarget>().current;
    return Object::OperatorBool(current) ? current : nullptr;
}

bool MushroomGrowTarget::GestureListenerPresent()
{
    if (gestureListener.Get() == nullptr)
        return false;
    Ref<Object> engineObject = As<Object>(gestureListener);
    return engineObject.Get() == nullptr || Object::OperatorBool(engineObject);
}

Ref<GestureListener> MushroomGrowTarget::get_Listener()
{
    return GestureListenerPresent() ? Cast<GestureListener>(gestureListener) : nullptr;
}

Ref<MushroomPiece> MushroomGrowTarget::get_PiecePrefab()
{
    return AssetRegistry::get_MushroomPiece();
}

Ref<PieceStack> MushroomGrowTarget::StackOf(const Ref<MushroomPiece>& prefab, int32_t capacity)
{
    Ref<PieceStack> stack;
    if (!pool->TryGetValue(prefab, stack))
    {
        stack = New<PieceStack>(capacity);
        pool->set_Item(prefab, stack);
    }
    return stack;
}

Ref<MushroomPiece> MushroomGrowTarget::Get(Ref<MushroomPiece> prefab)
{
    Ref<PieceStack> stack;
    if (pool->TryGetValue(prefab, stack))
    {
        while (stack->get_Count() > 0)
        {
            Ref<MushroomPiece> piece = (*stack)[stack->get_Count() - 1];
            stack->RemoveAt(stack->get_Count() - 1);
            if (!Object::OperatorBool(piece))
                continue;
            piece->get_gameObject()->SetActive(true);
            return piece;
        }
    }
    return MushroomPiece::Create(prefab, this);
}

void MushroomGrowTarget::Release(Ref<MushroomPiece> piece)
{
    piece->get_Visual()->SetParent(cachedTransform, true);
    piece->get_gameObject()->SetActive(false);
    StackOf(piece->prefab, kPathCapacity)->Add(piece);
}

Ref<MushroomPiece> MushroomGrowTarget::NewPooledPiece(const Ref<MushroomPiece>& prefab)
{
    Ref<MushroomPiece> piece = MushroomPiece::Create(prefab, this);
    piece->get_gameObject()->SetActive(false);
    return piece;
}

void MushroomGrowTarget::Prewarm(int32_t count, Ref<MushroomPiece> prefab)
{
    Ref<PieceStack> stack = StackOf(prefab, count + 2);
    for (int32_t i = 0; i < stack->get_Count(); ++i)
    {
        if (!Object::OperatorBool((*stack)[i]))
            stack->set_Item(i, NewPooledPiece(prefab));
    }
    while (stack->get_Count() < count)
        Release(NewPooledPiece(prefab));
}

Ref<MushroomPiece> MushroomGrowTarget::Spawn(Ref<RederEngine::Rigidbody2D> body, Vector2 point, Vector2 aim, Vector2 normal)
{
    if (!Object::OperatorBool(body))
        return nullptr;
    Ref<MushroomPiece> prefab = get_PiecePrefab();
    if (!Object::OperatorBool(prefab))
    {
        RederEngine::Debug::LogError(Str("MushroomGrowTarget: the asset registry has no mushroom piece; nothing grows"));
        return nullptr;
    }
    Ref<MushroomPiece> piece = Get(prefab);
    piece->get_Visual()->SetParent(cachedTransform, true);
    piece->Attach(body, {point.x, point.y, 0.0f}, {aim.x, aim.y, 0.0f}, normal);
    if (pieceSpawned)
        pieceSpawned->Invoke(piece);
    piece->SetTint(tint);
    return piece;
}

Ref<MushroomPiece> MushroomGrowTarget::SpawnAt(Ref<MushroomGrowTarget> target, Ref<RederEngine::Rigidbody2D> body, Vector2 point, Vector2 offset)
{
    Ref<RederEngine::Collider2D> ground = Physics2D::OverlapPoint(point, kGrowthMask);
    if (Object::OperatorBool(ground))
        body = ground->get_attachedRigidbody();
    return target->Spawn(body, point, point + offset, {0.0f, 1.0f});
}

hitInfo MushroomGrowTarget::CastHitInfo(int32_t layerMask, Vector2 from, Vector2 to)
{
    const Vector2 back = from - to;
    const RederEngine::RaycastHit2D hit = Physics2D::Raycast(to, back, back.get_length(), layerMask);
    hitInfo info{};
    info.Set(hit.get_collider());
    return info;
}

int32_t MushroomGrowTarget::CastAll(int32_t layerMask, Vector2 origin, Vector2 direction, float distance)
{
    return Physics2D::RaycastNonAlloc(origin, direction, hitBuffer, distance, layerMask);
}

int32_t MushroomGrowTarget::FindBodyHit(Ref<RederEngine::Rigidbody2D> body, int32_t, Vector2 origin, Vector2 direction, RederEngine::RaycastHit2D& hit)
{
    const int32_t count = CastAll(kGrowthMask, origin, direction, direction.get_length());
    for (int32_t i = 0; i < count; ++i)
    {
        const RederEngine::RaycastHit2D& candidate = (*hitBuffer)[i];
        Ref<RederEngine::Collider2D> collider = candidate.get_collider();
        if (collider->get_isTrigger())
            continue;
        hitInfo info{};
        info.Set(collider);
        if (!Object::CompareEngineObjects(info.rb.Get(), body.Get()))
            continue;
        hit = candidate;
        return ((1 << collider->get_gameObject()->get_layer()) & kSolidMask) != 0 ? 1 : 2;
    }
    return 0;
}

Vector2 MushroomGrowTarget::SurfaceDirection(Vector2 travel, Vector2 normal)
{
    const float d = Vector2::Dot(travel, normal);
    if (!(d > kBackDot && d < kTangentDot))
        return travel;
    Vector2 tangent{normal.y, -normal.x};
    if (!(Vector2::Dot(tangent, travel) > 0.0f))
        tangent = -tangent;
    return tangent * surfaceTangentFactor + normal * kTangentDot;
}

float MushroomGrowTarget::Score(Vector2 reference, Vector2 lineEnd, Vector2 point)
{
    const float s = Vector2::Dot(point - reference, lineEnd - reference);
    return s < 0.0f ? s * -3.0f : s;
}

growMushrommParams MushroomGrowTarget::FindGrowSpot(int32_t layerMask, growMushrommParams in, Vector2 reference, Vector2 lineStart, Vector2 lineEnd)
{
    path->Clear();
    path->Add(lineStart);
    const Vector2 v = lineEnd - lineStart;
    const float length = v.get_length();
    Vector2 dir = v / length;
    // A line of no length (a finger back at its start) has no direction: only its start.
    const float pathSteps = length / kPathStep;
    const int32_t steps = pathSteps >= 1.0f && pathSteps < kMaxPathSteps ? static_cast<int32_t>(pathSteps) : 0;
    const Vector2 step = v / static_cast<float>(steps);
    for (int32_t k = 1; k <= steps; ++k)
        path->Add(lineStart + step * static_cast<float>(k));
    if (path->get_Count() <= 2)
        return in;

    growMushrommParams out = in;
    hitInfo previous = CastHitInfo(layerMask, (*path)[0], (*path)[1]);
    float solidBest = std::numeric_limits<float>::infinity();
    float edgeBest = std::numeric_limits<float>::infinity();
    for (int32_t j = 0; j < path->get_Count() - 2; ++j)
    {
        const Vector2 l = (*path)[j], m = (*path)[j + 1], p = (*path)[j + 2];
        const hitInfo current = CastHitInfo(layerMask, m, p);
        RederEngine::RaycastHit2D hit{};
        const int32_t kind = FindBodyHit(previous.rb, kGrowthMask, m, l - m, hit);
        if (hitInfo::Same(previous, current) == 0 && kind == 1)
        {
            const Vector2 s = hit.get_point();
            const float w = Score(reference, lineEnd, s);
            if (w < solidBest)
            {
                const Vector2 z = SurfaceDirection(dir, hit.get_normal());
                out.point = s;
                out.surfacePoint = s;
                out.aim = s + z;
                out.normal = hit.get_normal();
                out.rb = hit.get_collider()->get_attachedRigidbody();
                out.state = growMushrommParams::kSolid;
                solidBest = w;
                dir = z;
            }
        }
        else if (out.state != growMushrommParams::kSolid && kind != 0)
        {
            const Vector2 s = hit.get_point();
            const float w = Score(reference, lineEnd, s);
            if ((m - s).get_squaredLength() > 0.001f && w < edgeBest)
            {
                out.point = s;
                out.surfacePoint = s;
                out.aim = s + hit.get_normal();
                out.state = growMushrommParams::kEdge;
                edgeBest = w;
            }
        }
        previous = current;
    }
    return out;
}

REDER_CLASS_BEGIN(WalkRequestHandler, "", "WalkRequestHandler")
REDER_CLASS_END()

REDER_VALUE_TYPE_BEGIN(hitInfo, "", "hitInfo")
    REDER_FIELD(rb);
    REDER_FIELD(invalid);
    REDER_FIELD(collider);
    REDER_METHOD(Set);
    REDER_METHOD(Same);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(growMushrommParams, "", "growMushrommParams")
    REDER_FIELD(point);
    REDER_FIELD(aim);
    REDER_FIELD(rb);
    REDER_FIELD(surfacePoint);
    REDER_FIELD(quickDown);
    REDER_FIELD(state);
    REDER_FIELD(normal);
    REDER_METHOD(IsSolid);
    REDER_METHOD(IsEdge);
    REDER_METHOD(SetSolid);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(MushroomGrowTarget, "", "MushroomGrowTarget")
    REDER_STATICS();
    REDER_STATIC_FIELD(current);
    REDER_FIELD(pieceSpawned);
    REDER_FIELD(walkRequestHandler);
    REDER_FIELD(gestureListener);
    REDER_FIELD(pool);
    REDER_FIELD(inputEnabled);
    REDER_FIELD(controlsVisible);
    REDER_FIELD(tint);
    REDER_FIELD(path);
    REDER_FIELD(modeFlags);
    REDER_FIELD(hitBuffer);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(get_Current);
    REDER_METHOD(get_ControlsVisible);
    REDER_METHOD(set_ControlsVisible);
    REDER_METHOD(get_InputEnabled);
    REDER_METHOD(set_InputEnabled);
    REDER_METHOD(get_Enabled);
    REDER_METHOD(set_Enabled);
    REDER_METHOD(IsReady);
    REDER_METHOD(OnControlTaken);
    REDER_METHOD(OnControlReturned);
    REDER_METHOD(get_Self);
    REDER_METHOD(Spawn);
    REDER_METHOD(SpawnAt);
    REDER_METHOD(get_PiecePrefab);
    REDER_METHOD(Get);
    REDER_METHOD(Release);
    REDER_METHOD(PieceFinished);
    REDER_METHOD(Prewarm);
    REDER_METHOD(FindGrowSpot);
    REDER_METHOD(CastHitInfo);
    REDER_METHOD(CastAll);
    REDER_METHOD(SurfaceDirection);
    REDER_METHOD(Score);
    REDER_METHOD(HasMode);
    REDER_METHOD(SetModeFlag);
    REDER_METHOD(get_ModeFlags);
    REDER_METHOD(set_ModeFlags);
    REDER_METHOD(GestureListenerPresent);
    REDER_IMPLEMENTS(IPieceOwner);
REDER_CLASS_END()
