#include "game/world/contraptions/LiquidBody.h"
#include "game/world/contraptions/LiquidKind.h"

#include <algorithm>
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Quaternion.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/PolygonTriangulator.h"
#include "game/characters/ropes/StripMesh.h"
#include "game/framework/utils/GameUtils.h"
#include "game/framework/timing/WaitAction.h"
#include "game/framework/utils/CollectionUtil.h"

using RederEngine::BoneWeight;
using RederEngine::Color;
using RederEngine::GameObject;
using RederEngine::Matrix4x4;
using RederEngine::Mesh;
using RederEngine::Quaternion;
using RederEngine::Rigidbody2D;
using RederEngine::Transform;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
constexpr float kHalfPi = 1.5707964f;

bool LiquidAlive(const Ref<RederEngine::Object>& object)
{
    return RederEngine::Object::OperatorBool(object);
}

Quaternion BoneRotation()
{
    return GameUtils::RotationZ(-kHalfPi);
}

uint8_t Channel(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

template<class T>
void CopyInto(const Ref<System::Array<T>>& from, const Ref<System::Array<T>>& to, int32_t at)
{
    for (int32_t i = 0; i < from->get_Length(); ++i)
        (*to)[at + i] = (*from)[i];
}
} // namespace

Ref<LiquidKindTable> LiquidKindTable::get_Instance()
{
    Statics& statics = StaticsOf<LiquidKindTable>();
    if (LiquidAlive(statics.instance))
        return statics.instance;
    statics.instance = GameUtils::LoadAsset<LiquidKindTable>(Str(kAssetName));
    if (LiquidAlive(statics.instance) && statics.instance->kinds)
        for (int32_t i = 0; i < statics.instance->kinds->get_Count(); ++i)
            if (Ref<LiquidKind> kind = statics.instance->kinds->get_Item(i); kind && LiquidAlive(kind->material))
                kind->material->set_renderQueue(kind->renderQueue);
    return statics.instance;
}

Ref<LiquidKindTable> LiquidKindTable::Create()
{
    Ref<LiquidKindTable> table = RederEngine::ScriptableObject::CreateInstanceGeneric<LiquidKindTable>();
    table->kinds = New<LiquidKindList>();
    return table;
}

void LiquidSplash::PlaySurface()
{
    if (!LiquidAlive(system) || !LiquidAlive(body))
        return;
    RederEngine::ParticleSystem::MainModule main = system->GetMainModule();
    main.set_startSpeed(RederEngine::ParticleSystem::MinMaxCurve(-0.8f * vy));
    main.set_startLifetime(RederEngine::ParticleSystem::MinMaxCurve(-0.2f * vy));
    system->get_transform()->set_position({body->get_position().x, surfaceY, 0.0f});
    system->Play(true);
}

void LiquidSplash::PlayBurst()
{
    if (!LiquidAlive(body) || !LiquidAlive(system))
        return;
    system->get_transform()->set_position({body->get_position().x, surfaceY - 2.0f, 0.0f});
    system->Emit(LiquidBody::kBurstCount);
}

void LiquidBody::ctor()
{
    kindIndex = -1;
    textureLength = 1.0f;
    segment = 0.5f;
    exciteScale = 1.0f;
    velocityScale = 15.0f;
    length = 5.0f;
    upperHeight = 1.0f;
    colour = {0.5f, 0.5f, 0.5f, 0.5f};
    vTiling = 1.0f;
}

void LiquidBody::Start()
{
    if (get_PointCount() == 0)
        Rebuild();
}

Ref<LiquidKind> LiquidBody::get_Kind()
{
    Ref<LiquidKindTable> table = LiquidKindTable::get_Instance();
    if (!LiquidAlive(table) || !table->kinds || !table->kinds->IsValidIndex(kindIndex))
        return nullptr;
    return table->kinds->get_Item(kindIndex);
}

void LiquidBody::ApplyKind(Ref<LiquidKind> kind)
{
    textureLength = kind->textureLength;
    segment = kind->segment;
    exciteScale = kind->exciteScale;
    noise = kind->noise;
    velocityScale = kind->velocityScale;
    damping = kind->damping;
    spread = kind->spread;
    vTiling = kind->vTiling;
    Rebuild();
}

void LiquidBody::Rebuild()
{
    for (int32_t i = root->get_childCount() - 1; i >= 0; --i)
        RederEngine::Object::Destroy(root->GetChild(i)->get_gameObject());
    Ref<LiquidKind> kind = LiquidKindTable::get_Instance()->kinds->get_Item(kindIndex);
    renderer = GetComponent<RederEngine::SkinnedMeshRenderer>();
    if (!LiquidAlive(renderer))
        renderer = get_gameObject()->AddComponent<RederEngine::SkinnedMeshRenderer>();
    renderer->set_rootBone(root);
    if (kind)
        renderer->set_material(kind->material);
    const int32_t n = static_cast<int32_t>(length / segment + 0.5f);
    if (n < 3)
    {
        // The bones are gone with the children: the points go too, so nothing moves them.
        points = nullptr;
        UpdateCollider();
        return;
    }
    points = System::Array<SurfacePoint>::New(n);
    Ref<System::Array<Transform>> bones = System::Array<Transform>::New(n + 1);
    const float step = length / static_cast<float>(n);
    float x = 0.0f;
    for (int32_t i = 0; i <= n; ++i)
    {
        Ref<Transform> bone = New<GameObject>(Str(i < n ? "liquid bone" : "liquid still bone"))->get_transform();
        bone->SetParent(root, false);
        bone->set_localRotation(BoneRotation());
        bone->set_localPosition({i < n ? x : 0.0f, 0.0f, 0.0f});
        (*bones)[i] = bone;
        if (i == n)
            break;
        Ref<SurfacePoint> point = New<SurfacePoint>();
        point->bone = bone;
        (*points)[i] = point;
        x += step;
    }
    renderer->set_bones(bones);
    renderer->set_quality(2);
    BuildMesh();
    UpdateCollider();
}

void LiquidBody::UpdateCollider()
{
    collider = GetComponent<RederEngine::BoxCollider2D>();
    if (!LiquidAlive(collider))
        collider = get_gameObject()->AddComponent<RederEngine::BoxCollider2D>();
    collider->set_size({length, textureLength * 0.5f * 0.125f});
    collider->set_offset({length * 0.5f, 0.0f});
    collider->set_isTrigger(true);
}

void LiquidBody::BuildMesh()
{
    const int32_t n = get_PointCount();
    if (n < 3)
        return;
    const float s = (*points)[1]->bone->get_localPosition().x;
    const int32_t e = CollectionUtil::LengthOrZero(outline);
    float f = 0.0f;
    for (int32_t k = 0; k < e; ++k)
        f = std::fmin(f, (*outline)[k].y);
    const Color none{0.0f, 0.0f, 0.0f, 0.0f};

    StripMesh::BuildUniformStripMesh(renderer, n, false, textureLength * 0.125f, textureLength, segment, s, 0.9375f, {1.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 0.0f,
                                     none);
    Ref<Mesh> surface = renderer->get_sharedMesh();
    renderer->set_sharedMesh(nullptr);
    RederEngine::Bounds bounds;
    bounds.set_center({length * 0.5f, (f + upperHeight) * 0.5f, 0.0f});
    bounds.set_size({length, upperHeight - f, 0.0f});
    renderer->set_localBounds(bounds);
    StripMesh::BuildUniformStripMesh(renderer, n, false, upperHeight, upperHeight / 0.375f, segment, s, 0.1875f, {1.0f, 0.0f, 0.0f}, -0.5f, vTiling, 0.0f,
                                     none);
    Ref<Mesh> upper = renderer->get_sharedMesh();

    Ref<System::Array<Vector3>> upperVertices = upper->get_vertices();
    Ref<System::Array<Vector3>> surfaceVertices = surface->get_vertices();
    const int32_t upperCount = upperVertices->get_Length();
    const int32_t stripCount = upperCount + surfaceVertices->get_Length();
    const int32_t total = stripCount + e;
    Ref<System::Array<int32_t>> upperTriangles = upper->get_triangles();
    Ref<System::Array<int32_t>> surfaceTriangles = surface->get_triangles();
    const int32_t bodyIndices = std::max(0, 2 * n * 3 + e * 3 - 6);
    Ref<System::Array<Vector3>> vertices = System::Array<Vector3>::New(total);
    Ref<System::Array<Vector3>> normals = System::Array<Vector3>::New(total);
    Ref<System::Array<Vector2>> uvs = System::Array<Vector2>::New(total);
    Ref<System::Array<BoneWeight>> weights = System::Array<BoneWeight>::New(total);
    Ref<System::Array<int32_t>> triangles = System::Array<int32_t>::New(upperTriangles->get_Length() + surfaceTriangles->get_Length() + bodyIndices);
    Ref<System::Array<Matrix4x4>> bindposes = System::Array<Matrix4x4>::New(n + 1);

    CopyInto(upperVertices, vertices, 0);
    CopyInto(upper->get_uv(), uvs, 0);
    CopyInto(upper->get_normals(), normals, 0);
    CopyInto(upperTriangles, triangles, 0);
    CopyInto(upper->get_boneWeights(), weights, 0);
    CopyInto(upper->get_bindposes(), bindposes, 0);
    (*bindposes)[n] = Matrix4x4::get_identity();
    CopyInto(surfaceVertices, vertices, upperCount);
    CopyInto(surface->get_uv(), uvs, upperCount);
    CopyInto(surface->get_normals(), normals, upperCount);
    CopyInto(surface->get_boneWeights(), weights, upperCount);
    for (int32_t i = 0; i < surfaceTriangles->get_Length(); ++i)
        (*triangles)[upperTriangles->get_Length() + i] = (*surfaceTriangles)[i] + upperCount;

    // The top edge follows the waves only partly, held by the still bone.
    for (int32_t j = 0; j < surfaceVertices->get_Length(); j += 2)
    {
        (*weights)[j].m_Weight0 = 0.3f;
        (*weights)[j].m_Weight1 = 0.8f;
        (*weights)[j].m_BoneIndex1 = n;
    }

    if (e >= 1)
    {
        Ref<System::Array<Vector2>> polygon = System::Array<Vector2>::New(e + 2 * n);
        for (int32_t k = 0; k < e; ++k)
        {
            const Vector3 bind = BoneRotation() * Vector3{-(*outline)[k].x, -(*outline)[k].y, 0.0f};
            (*polygon)[k] = {bind.x, bind.y};
        }
        for (int32_t i = 0; i < 2 * n; ++i)
        {
            const Vector3 v = (*upperVertices)[2 * i + 1];
            (*polygon)[e + i] = {v.x, v.y};
        }
        Ref<System::Array<int32_t>> body = New<PolygonTriangulator>(polygon)->Triangulate();
        const int32_t at = upperTriangles->get_Length() + surfaceTriangles->get_Length();
        for (int32_t i = 0; i < body->get_Length() && at + i < triangles->get_Length(); ++i)
        {
            const int32_t r = (*body)[i];
            (*triangles)[at + i] = r < e ? stripCount + r : 2 * (r - e) + 1;
        }
        for (int32_t k = 0; k < e; ++k)
        {
            const Vector2 p = (*polygon)[k];
            (*vertices)[stripCount + k] = {p.x, p.y, 0.0f};
            // A bottom at the surface line (f = 0) has no depth to spread U over.
            (*uvs)[stripCount + k] = {f < 0.0f ? 0.375f - 0.5f * p.x / f : 0.375f, p.y};
            (*normals)[stripCount + k] = {0.0f, 0.0f, -1.0f};
            BoneWeight w{};
            w.m_Weight0 = 1.0f;
            w.m_BoneIndex0 = n;
            (*weights)[stripCount + k] = w;
        }
    }

    Ref<Mesh> mesh = New<Mesh>();
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    mesh->set_normals(normals);
    mesh->set_triangles(triangles);
    mesh->set_boneWeights(weights);
    mesh->set_bindposes(bindposes);
    renderer->set_sharedMesh(mesh);
    ApplyColour();
}

void LiquidBody::ApplyColour()
{
    if (!LiquidAlive(renderer))
        return;
    Ref<Mesh> mesh = renderer->get_sharedMesh();
    if (!LiquidAlive(mesh))
        return;
    const int32_t count = mesh->get_vertexCount();
    Ref<System::Array<RederEngine::Color32>> colours = System::Array<RederEngine::Color32>::New(count);
    const RederEngine::Color32 c{Channel(colour.r), Channel(colour.g), Channel(colour.b), Channel(colour.a)};
    for (int32_t i = 0; i < count; ++i)
        (*colours)[i] = c;
    mesh->set_colors32(colours);
}

void LiquidBody::EnsureSplashes()
{
    if (LiquidAlive(splashA) && LiquidAlive(splashB))
        return;
    Ref<LiquidKind> kind = get_Kind();
    if (!LiquidAlive(renderer) || !kind)
        return;
    renderer->set_material(kind->material);
    if (!LiquidAlive(splashA) && LiquidAlive(kind->splashAPrefab))
    {
        splashA = Cast<RederEngine::ParticleSystem>(RederEngine::Object::Instantiate(kind->splashAPrefab));
        splashA->get_transform()->SetParent(root);
    }
    if (!LiquidAlive(splashB) && LiquidAlive(kind->splashBPrefab))
    {
        splashB = Cast<RederEngine::ParticleSystem>(RederEngine::Object::Instantiate(kind->splashBPrefab));
        splashB->get_transform()->SetParent(root);
    }
}

void LiquidBody::Update()
{
    EnsureSplashes();
    Step(RederEngine::Time::get_deltaTime());
    if (LiquidAlive(renderer) && !renderer->get_isVisible())
        SetActive(false);
}

void LiquidBody::Step(float dt)
{
    const int32_t n = get_PointCount();
    if (n < 3)
        return;
    const float c = std::fmin(dt, kMaxStep);
    SurfacePoint* prev = (*points)[0].Get();
    for (int32_t pass = 0; pass < kPasses; ++pass)
        for (int32_t j = 0; j < n; ++j)
        {
            SurfacePoint* p = (*points)[j].Get();
            const SurfacePoint* next = (*points)[(j + 1) % n].Get();
            p->h += c * p->v;
            p->v *= 1.0f - damping;
            p->v += c * p->a;
            p->a = spread * (prev->h + next->h - 2.3f * p->h);
            prev = p;
        }
    for (int32_t j = 0; j < n; ++j)
    {
        SurfacePoint* p = (*points)[j].Get();
        Vector3 local = p->bone->get_localPosition();
        local.y = p->h;
        p->bone->set_localPosition(local);
        if (noise != 0.0f)
            p->v += RederEngine::Random::Range(-noise, noise);
    }
}

void LiquidBody::OnBodyStay(Ref<RederEngine::Collider2D> other)
{
    const int32_t n = get_PointCount();
    Ref<Rigidbody2D> b = other->get_attachedRigidbody();
    if (n < 3 || !LiquidAlive(b) || b->IsKinematic())
        return;
    const float x0 = (*points)[0]->bone->get_position().x;
    int32_t i = static_cast<int32_t>((b->get_position().x - x0) / (length / static_cast<float>(n)) + 0.5f);
    i = std::clamp(i, 1, n - 2);
    (*points)[i]->v = std::clamp(b->get_velocity().y / velocityScale, -1.0f, 1.0f) * exciteScale;
}

int32_t LiquidBody::OnBodyEnter(Ref<RederEngine::Collider2D> other)
{
    Ref<Rigidbody2D> b = other->get_attachedRigidbody();
    if (get_PointCount() < 3 || !LiquidAlive(b) || b->IsKinematic())
        return 0;
    const float surfaceY = root->get_position().y;
    const float vy = b->get_velocity().y;
    int32_t scheduled = 0;
    if (LiquidAlive(splashA) && vy < kSplashSpeed)
    {
        Ref<LiquidSplash> splash = New<LiquidSplash>();
        splash->system = splashA;
        splash->body = b;
        splash->vy = vy;
        splash->surfaceY = surfaceY;
        WaitAction::CallAfter(System::Action::Bind(splash, &LiquidSplash::PlaySurface), kSurfaceSplashDelay);
        scheduled |= 1;
    }
    if (LiquidAlive(splashB) && b->get_position().y > surfaceY)
    {
        Ref<LiquidSplash> burst = New<LiquidSplash>();
        burst->system = splashB;
        burst->body = b;
        burst->surfaceY = surfaceY;
        WaitAction::CallAfter(System::Action::Bind(burst, &LiquidSplash::PlayBurst), kBurstDelay);
        scheduled |= 2;
    }
    return scheduled;
}

void LiquidBody::SetActive(bool on)
{
    set_enabled(on);
    if (LiquidAlive(collider))
        collider->set_enabled(on);
}

void LiquidBody::set_KindIndex(int32_t value)
{
    if (value == kindIndex || !LiquidAlive(renderer))
        return;
    kindIndex = value;
    if (Ref<LiquidKind> kind = get_Kind())
        ApplyKind(kind);
}

void LiquidBody::set_Segment(float value)
{
    if (!Changed(value, segment))
        return;
    segment = value;
    Rebuild();
}

void LiquidBody::set_Length(float value)
{
    if (!Changed(value, length))
        return;
    length = value;
    Rebuild();
}

void LiquidBody::set_UpperHeight(float value)
{
    if (!Changed(value, upperHeight))
        return;
    upperHeight = value;
    Rebuild();
}

void LiquidBody::set_TextureLength(float value)
{
    if (!Changed(value, textureLength))
        return;
    textureLength = value;
    BuildMesh();
}

void LiquidBody::set_VTiling(float value)
{
    if (!Changed(value, vTiling))
        return;
    vTiling = value;
    BuildMesh();
}

void LiquidBody::set_Colour(Color value)
{
    if (!LiquidAlive(renderer) || (value.r == colour.r && value.g == colour.g && value.b == colour.b && value.a == colour.a))
        return;
    colour = value;
    ApplyColour();
}

Ref<Mesh> LiquidBody::get_Mesh()
{
    return LiquidAlive(renderer) ? renderer->get_sharedMesh() : nullptr;
}

// Stored in the table's asset.
REDER_CLASS_BEGIN(LiquidKindList, "", "LiquidKindList")
    d.Flags(kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LiquidKindTable, "", "LiquidKindTable")
    REDER_STATICS();
    REDER_FIELD(kinds);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Instance);
    REDER_METHOD(set_Instance);
    REDER_METHOD(Create);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LiquidSplash, "", "LiquidSplash")
    REDER_FIELD(system);
    REDER_FIELD(body);
    REDER_FIELD(vy);
    REDER_FIELD(surfaceY);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(PlaySurface);
    REDER_METHOD(PlayBurst);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LiquidBody, "", "LiquidBody")
    REDER_IMPLEMENTS(IHerdStripOwner);
    REDER_FIELD(root);
    REDER_FIELD(kindIndex);
    REDER_FIELD(textureLength);
    REDER_FIELD(segment);
    REDER_FIELD(exciteScale);
    REDER_FIELD(noise);
    REDER_FIELD(velocityScale);
    REDER_FIELD(length);
    REDER_FIELD(renderer);
    REDER_FIELD(upperHeight);
    REDER_FIELD(damping);
    REDER_FIELD(outline);
    REDER_FIELD(spread);
    REDER_FIELD(points);
    REDER_FIELD(collider);
    REDER_FIELD(colour);
    REDER_FIELD(vTiling);
    REDER_FIELD(splashA);
    REDER_FIELD(splashB);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Rebuild);
    REDER_METHOD(UpdateCollider);
    REDER_METHOD(BuildMesh);
    REDER_METHOD(ApplyKind);
    REDER_METHOD(ApplyColour);
    REDER_METHOD(Update);
    REDER_METHOD(Step);
    REDER_METHOD(OnBodyStay);
    REDER_METHOD(OnBodyEnter);
    REDER_METHOD(OnTriggerStay2D);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(OnBecameVisible);
    REDER_METHOD(SetActive);
    REDER_METHOD(EnsureSplashes);
    REDER_METHOD(get_PointCount);
    REDER_METHOD(get_Kind);
    REDER_METHOD(get_KindIndex);
    REDER_METHOD(set_KindIndex);
    REDER_METHOD(get_Segment);
    REDER_METHOD(set_Segment);
    REDER_METHOD(get_Length);
    REDER_METHOD(set_Length);
    REDER_METHOD(get_UpperHeight);
    REDER_METHOD(set_UpperHeight);
    REDER_METHOD(get_TextureLength);
    REDER_METHOD(set_TextureLength);
    REDER_METHOD(get_VTiling);
    REDER_METHOD(set_VTiling);
    REDER_METHOD(get_Colour);
    REDER_METHOD(set_Colour);
    REDER_METHOD(get_Mesh);
    REDER_METHOD(get_StripTransform);
    REDER_METHOD(get_StripWidth);
REDER_CLASS_END()
