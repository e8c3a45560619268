#include "game/world/contraptions/RopeCurveShaper.h"

#include <cmath>
#include "api/core/Application.h"
#include "api/core/GameObject.h"
#include "api/core/Gizmos.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/characters/ropes/Rope.h"
#include "game/world/contraptions/RopeAttachmentElement.h"

using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
bool NearlySame(Vector2 a, Vector2 b)
{
    return RederEngine::Mathf::NearlyEqual(a.x, b.x) && RederEngine::Mathf::NearlyEqual(a.y, b.y);
}
} // namespace

void RopeCurveShaper::ctor()
{
    stiffness = -1.0f;
}

void RopeCurveShaper::Start()
{
    set_enabled(false);
    if (!Object::OperatorBool(owner))
        owner = get_gameObject()->GetComponentInParent<RopeAttachmentElement>();
    Ref<RederEngine::GameObject> rootObject = owner->rope->get_Root()->get_gameObject();
    if (Object::OperatorEquals(rootObject, get_gameObject()))
    {
        // Nothing else switches a shaper on its rope's own root.
        set_enabled(true);
    }
    else
    {
        Ref<RopeShaperRegistry> registry = rootObject->GetComponent<RopeShaperRegistry>();
        if (!Object::OperatorBool(registry))
        {
            registry = rootObject->AddComponent<RopeShaperRegistry>();
            registry->shapersOn = false;
            registry->shapers = New<System::Collections::Generic::List<RopeCurveShaper>>();
        }
        registry->shapers->Add(this);
        if (registry->get_isActiveAndEnabled())
            registry->SetShapersEnabled(true);
    }
    RecomputeHandles();
}

Ref<System::Object> RopeCurveShaper::OnInput(int32_t inputId, Ref<System::Object>)
{
    if (inputId != 0)
        return nullptr;
    startEnd.position = owner->startAnchor->GetWorldPoint();
    endEnd.position = owner->endAnchor->GetWorldPoint();
    RecomputeHandles();
    LayLinks();
    return nullptr;
}

void RopeCurveShaper::RecomputeHandles()
{
    Ref<RederEngine::Transform> root = owner->rope->get_Root();
    const Vector3 a = root->TransformDirection({startHandle.x, startHandle.y, 0.0f});
    const Vector3 b = root->TransformDirection({endHandle.x, endHandle.y, 0.0f});
    startEnd.handle = {a.x, a.y};
    endEnd.handle = {b.x, b.y};
    startEnd.controlPoint = startEnd.position + startEnd.handle;
    endEnd.controlPoint = endEnd.position + endEnd.handle;
}

void RopeCurveShaper::LayAlongControlPoints()
{
    Ref<Rope> rope = owner->rope;
    Ref<RederEngine::Transform> root = rope->get_Root();
    const Vector2 first = (*rope->path)[0];
    const Vector2 last = (*rope->path)[rope->path->get_Length() - 1];
    const Vector3 a = root->TransformPoint({first.x, first.y, 0.0f});
    const Vector3 b = root->TransformPoint({last.x, last.y, 0.0f});
    startEnd.position = {a.x, a.y};
    endEnd.position = {b.x, b.y};
    RecomputeHandles();
    LayLinks();
}

void RopeCurveShaper::OnDrawGizmos()
{
    if (RederEngine::Application::get_isPlaying() || !Object::OperatorBool(owner) || !Object::OperatorBool(owner->rope) || owner->rope->get_LinkCount() == 0)
        return;
    LayAlongControlPoints();
    RederEngine::Gizmos::DrawLine({startEnd.position.x, startEnd.position.y, 0.0f}, {startEnd.controlPoint.x, startEnd.controlPoint.y, 0.0f});
    RederEngine::Gizmos::DrawLine({endEnd.position.x, endEnd.position.y, 0.0f}, {endEnd.controlPoint.x, endEnd.controlPoint.y, 0.0f});
}

void RopeCurveShaper::SpringStep(CurveEnd& end, float deltaTime)
{
    const Vector2 target = end.position + end.handle;
    end.velocity = end.velocity * (1.0f - damping) + (target - end.controlPoint) * (stiffness * stiffness * 40.0f * deltaTime);
    end.controlPoint = end.controlPoint + end.velocity * deltaTime;
}

void RopeCurveShaper::Update()
{
    const Vector2 a = owner->startAnchor->GetWorldPoint(), b = owner->endAnchor->GetWorldPoint();
    if (stiffness < 0.0f && NearlySame(a, startEnd.position) && NearlySame(b, endEnd.position))
        return;
    startEnd.position = a;
    endEnd.position = b;
    if (stiffness < 0.0f)
    {
        startEnd.controlPoint = startEnd.position + startEnd.handle;
        endEnd.controlPoint = endEnd.position + endEnd.handle;
    }
    else
    {
        const float deltaTime = RederEngine::Time::get_deltaTime();
        SpringStep(startEnd, deltaTime);
        SpringStep(endEnd, deltaTime);
    }
    LayLinks();
}

Vector2 RopeCurveShaper::CurvePoint(float t)
{
    t = RederEngine::Mathf::ClampUnit(t);
    const float s = 1.0f - t;
    return startEnd.position * (s * s * s) + startEnd.controlPoint * (3.0f * t * s * s) + endEnd.controlPoint * (3.0f * t * t * s) +
           endEnd.position * (t * t * t);
}

void RopeCurveShaper::LayLinks()
{
    Ref<Rope> rope = owner->rope;
    const int32_t n = rope->get_LinkCount();
    Vector2 after = endEnd.position;
    for (int32_t i = n - 1; i >= 0; --i)
    {
        Ref<RederEngine::Transform> link = rope->GetLink(i)->transform;
        const Vector2 at = CurvePoint(static_cast<float>(i) / static_cast<float>(n));
        link->set_position({at.x, at.y, link->get_position().z});
        const Vector2 toward = after - at;
        const float d = std::sqrt(toward.x * toward.x + toward.y * toward.y);
        if (d > 0.0f)
            link->set_upDirection({toward.x, toward.y, 0.0f});
        link->set_localScale({1.0f, d / rope->linkLength, 1.0f});
        after = at;
    }
}

void RopeShaperRegistry::SetShapersEnabled(bool on)
{
    shapersOn = on;
    if (shapers.Get() == nullptr)
        return;
    for (int32_t i = 0; i < shapers->get_Count(); ++i)
        if (Object::OperatorBool(shapers->get_Item(i)))
            shapers->get_Item(i)->set_enabled(on);
}

REDER_VALUE_TYPE_BEGIN(CurveEnd, "", "CurveEnd")
    REDER_FIELD(controlPoint);
    REDER_FIELD(velocity);
    REDER_FIELD(position);
    REDER_FIELD(handle);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(RopeCurveShaper, "", "RopeCurveShaper")
    REDER_FIELD(owner);
    REDER_FIELD(startHandle);
    REDER_FIELD(endHandle);
    REDER_FIELD(startEnd);
    REDER_FIELD(endEnd);
    REDER_FIELD(stiffness);
    REDER_FIELD(damping);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Enable);
    REDER_METHOD(Disable);
    REDER_METHOD(OnInput);
    REDER_METHOD(RecomputeHandles);
    REDER_METHOD(get_Position);
    REDER_METHOD(Update);
    REDER_METHOD(LayLinks);
    REDER_METHOD(LayAlongControlPoints);
    REDER_METHOD(OnDrawGizmos);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RopeShaperRegistry, "", "RopeShaperRegistry")
    REDER_FIELD(shapersOn);
    REDER_FIELD(shapers);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
REDER_CLASS_END()
