#include "game/world/contraptions/WobblePolygon.h"

#include <algorithm>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/PolygonTriangulator.h"
#include "game/characters/body/TriggerMethodRelay.h"
#include "game/session/wiring/ObjectWiring.h"
#include "game/framework/utils/CollectionUtil.h"

using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
bool WobbleAlive(const Ref<RederEngine::Object>& object)
{
    return RederEngine::Object::OperatorBool(object);
}
} // namespace

void WobbleSettings::ctor()
{
    size = 2.0f;
    followTime = 4.0f;
    maxWobble = 1.5f;
    frequency = 3.0f;
    radiusFactor = 2.0f;
    restSpeed = 0.1f;
}

void WobblePolygon::StartInSpace(Ref<LevelSpace> space)
{
    PolygonElement::StartInSpace(space);
    Attach(ResolveTarget(space));
}

void WobblePolygon::Attach(Ref<RederEngine::Transform> target)
{
    Statics& statics = StaticsOf<WobblePolygon>();
    if (!statics.nearby)
        statics.nearby = New<System::Collections::Generic::List<int32_t>>();
    mesh = Build(target);
    set_enabled(false);
    index = New<XSortedIndex<int32_t>>();
    index->BeginBatch();
    if (WobbleAlive(mesh))
    {
        vertices = mesh->get_vertices();
        restVertices = System::Array<Vector3>::New(vertices->get_Length());
        for (int32_t i = 0; i < vertices->get_Length(); ++i)
        {
            (*restVertices)[i] = (*vertices)[i];
            index->Add(i, (*restVertices)[i]);
        }
    }
    index->EndBatch();
}

Ref<RederEngine::Mesh> WobblePolygon::Build(Ref<RederEngine::Transform> target)
{
    Ref<RederEngine::PolygonCollider2D> collider = CreatePolygonCollider(target, kAreaLayer, true);
    area = collider->get_transform();
    Ref<TriggerMethodRelay> relay = area->get_gameObject()->AddComponent<TriggerMethodRelay>();
    relay->ownCollider = collider;
    relay->Init(Ref<WobblePolygon>(this), Str(kContactMethod));
    ObjectWiring::Fire(this, 0, collider);
    if (!WobbleAlive(settings))
        return nullptr;
    Ref<RederEngine::GameObject> object = area->get_gameObject();
    object->AddComponent<RederEngine::MeshRenderer>()->set_material(settings->material);
    Ref<RederEngine::Mesh> made = New<RederEngine::Mesh>();
    FillMesh(made);
    object->AddComponent<RederEngine::MeshFilter>()->set_sharedMesh(made);
    return made;
}

void WobblePolygon::FillMesh(Ref<RederEngine::Mesh> into)
{
    const int32_t count = CollectionUtil::LengthOrZero(points);
    Ref<System::Array<Vector3>> corners = System::Array<Vector3>::New(count);
    Ref<System::Array<Vector2>> uvs = System::Array<Vector2>::New(count);
    Ref<System::Array<RederEngine::Color>> colours = System::Array<RederEngine::Color>::New(count);
    const float texture = scale * settings->size;
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector2 p = (*points)[i];
        (*corners)[i] = {p.x, p.y, 0.0f};
        (*uvs)[i] = {p.x / texture, p.y / texture};
        (*colours)[i] = {0.5f, 0.5f, 0.5f, 0.5f};
    }
    into->set_vertices(corners);
    into->set_triangles(count >= 3 ? New<PolygonTriangulator>(points)->Triangulate() : System::Array<int32_t>::New(0));
    into->set_colors(colours);
    into->set_uv(uvs);
}

void WobblePolygon::OnContact(Ref<RederEngine::Collider2D> other, bool started)
{
    if (started)
    {
        ObjectWiring::Fire(this, 1, other);
        set_enabled(true);
        body = other->get_attachedRigidbody();
        impactTime = Time::get_time();
    }
    else
    {
        ObjectWiring::Fire(this, 2, other);
        body = nullptr;
    }
}

void WobblePolygon::Update()
{
    Vector2 target{0.0f, 0.0f};
    if (WobbleAlive(body))
    {
        const Vector2 p = body->get_position();
        impactPoint = {p.x, p.y, 0.0f};
        target = body->get_velocity();
    }
    else if (wobble.x * wobble.x + wobble.y * wobble.y < settings->restSpeed * settings->restSpeed)
    {
        wobble = {0.0f, 0.0f, 0.0f};
        set_enabled(false);
    }
    const float f = std::clamp(Time::get_deltaTime() / settings->followTime, 0.0f, 1.0f);
    wobble.x += (target.x - wobble.x) * f;
    wobble.y += (target.y - wobble.y) * f;
    const float length = std::sqrt(wobble.x * wobble.x + wobble.y * wobble.y);
    if (length > settings->maxWobble)
    {
        wobble.x *= settings->maxWobble / length;
        wobble.y *= settings->maxWobble / length;
    }
    Deform();
}

void WobblePolygon::Deform()
{
    if (!WobbleAlive(mesh))
        return;
    const float r = settings->radiusFactor * settings->size * scale * area->get_lossyScale().x;
    const Vector3 p = area->InverseTransformPoint(impactPoint);
    Ref<System::Collections::Generic::List<int32_t>> nearby = StaticsOf<WobblePolygon>().nearby;
    index->QueryRadius(p, r, nearby);
    const float elapsed = -settings->frequency * (Time::get_time() - impactTime);
    const float phase = elapsed - std::floor(elapsed);
    const float k = phase * phase * (3.0f - 2.0f * phase) - phase;
    for (int32_t n = 0; n < nearby->get_Count(); ++n)
    {
        const int32_t i = nearby->get_Item(n);
        const Vector3 rest = (*restVertices)[i];
        const float dx = rest.x - p.x, dy = rest.y - p.y, dz = rest.z - p.z;
        const float falloff = 1.0f - (dx * dx + dy * dy + dz * dz) / (r * r);
        (*vertices)[i] = {rest.x + wobble.x * k * falloff, rest.y + wobble.y * k * falloff, rest.z};
    }
    mesh->MarkDynamic();
    mesh->set_vertices(vertices);
}

REDER_CLASS_BEGIN(WobbleSettings, "", "WobbleSettings")
    REDER_FIELD(material);
    REDER_FIELD(size);
    REDER_FIELD(followTime);
    REDER_FIELD(maxWobble);
    REDER_FIELD(frequency);
    REDER_FIELD(radiusFactor);
    REDER_FIELD(restSpeed);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(WobblePolygon, "", "WobblePolygon")
    REDER_STATICS();
    REDER_FIELD(settings);
    REDER_FIELD(scale);
    REDER_FIELD(vertices);
    REDER_FIELD(restVertices);
    REDER_FIELD(extra);
    REDER_FIELD(index);
    REDER_FIELD(impactPoint);
    REDER_FIELD(wobble);
    REDER_FIELD(body);
    REDER_FIELD(impactTime);
    REDER_FIELD(area);
    REDER_FIELD(mesh);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInSpace);
    REDER_METHOD(Attach);
    REDER_METHOD(Build);
    REDER_METHOD(FillMesh);
    REDER_METHOD(OnContact);
    REDER_METHOD(Update);
    REDER_METHOD(get_Area);
    REDER_METHOD(get_Mesh);
    REDER_METHOD(get_Extra);
    REDER_METHOD(set_Extra);
REDER_CLASS_END()
