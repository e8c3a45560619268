#include "game/characters/rig/SheetSprite.h"
#include <cmath>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "game/framework/utils/GameUtils.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

RederEngine::Rect SheetSpriteBase::GetRect(Ref<AtlasFrame> source, Vector2 shift)
{
    Vector2 p, q;
    SheetSprite::ComputeCorners(source, p, q, source->topLeft, source->bottomRight, shift);
    return RederEngine::Rect::FromMinMax(q.x * 0.01f, q.y * 0.01f, p.x * 0.01f, p.y * 0.01f);
}

void SheetSprite::Init(Ref<FrameAtlas> atlas)
{
    sheet = atlas;
    if (!frame)
    {
        frame = New<AtlasFrame>();
        staticGeometry = false;
        vertexCache = nullptr;
    }
    if (!RederEngine::Object::OperatorBool(cachedTransform))
        cachedTransform = get_transform();
}

bool SheetSprite::SetFrameByName(Ref<System::String> name)
{
    Ref<AtlasFrame> found = sheet->GetFrame(name);
    if (!AtlasFrame::op_Inequality(found, nullptr))
        return false;
    CopyFrame(found);
    return true;
}

void SheetSprite::CopyFrame(Ref<AtlasFrame> source)
{
    frame->offset = source->offset;
    frame->bottomRight = source->bottomRight;
    frame->topLeft = source->topLeft;
}

Ref<SheetSprite> SheetSprite::AddTo(Ref<RederEngine::GameObject> gameObject, Ref<FrameAtlas> atlas, Ref<AtlasFrame> shared)
{
    Ref<SheetSprite> sprite = gameObject->AddComponent<SheetSprite>();
    sprite->Init(atlas);
    sprite->frame = shared;
    return sprite;
}

Ref<SheetSprite> SheetSprite::AddTo(Ref<RederEngine::GameObject> gameObject, Ref<FrameAtlas> atlas, Ref<System::String> frameName)
{
    Ref<SheetSprite> sprite = gameObject->AddComponent<SheetSprite>();
    sprite->Init(atlas);
    sprite->SetFrameByName(frameName);
    return sprite;
}

Ref<SheetSprite> SheetSprite::Create(Ref<FrameAtlas> atlas, Ref<AtlasFrame> source, Ref<System::String> objectName)
{
    Ref<SheetSprite> sprite = New<RederEngine::GameObject>(objectName)->AddComponent<SheetSprite>();
    sprite->Init(atlas);
    sprite->CopyFrame(source);
    return sprite;
}

Ref<SheetSprite> SheetSprite::Create(Ref<FrameAtlas> atlas, Ref<System::String> frameName, Ref<System::String> objectName)
{
    Ref<SheetSprite> sprite = New<RederEngine::GameObject>(objectName)->AddComponent<SheetSprite>();
    sprite->Init(atlas);
    sprite->SetFrameByName(frameName);
    return sprite;
}

void SheetSprite::set_StaticGeometry(bool value)
{
    staticGeometry = value;
    vertexCache = nullptr;
}

void SheetSprite::ScaleToSize(bool uniform, float width, float height)
{
    const Vector2 size = frame->get_Size();
    const float fx = width / size.x;
    const float fy = height / size.y;
    if (uniform)
    {
        const float m = fx < fy ? fx : fy;
        get_transform()->set_localScale({m, m, m});
    }
    else
        get_transform()->set_localScale({fx, fy, 1.0f});
}

void SheetSprite::ComputeCorners(Ref<AtlasFrame> source, Vector2& p, Vector2& q, Vector2 a, Vector2 b, Vector2 shift)
{
    const Vector2 d{a.x - b.x, a.y - b.y};
    p = {source->offset.x - d.x / 2.0f + shift.x * d.x, source->offset.y - d.y / 2.0f + shift.y * d.y};
    q = {source->offset.x + d.x / 2.0f + shift.x * d.x, source->offset.y + d.y / 2.0f + shift.y * d.y};
}

bool SheetSprite::IsUnrotated()
{
    const float z = cachedTransform->get_rotation().z;
    return z > -0.005f && z < 0.005f;
}

SheetHit SheetSprite::HitTest(RederEngine::Ray ray)
{
    if (!frame || !sheet || !RederEngine::Object::OperatorBool(sheet->material))
        return {false, 0.0f};
    Ref<RederEngine::Texture2D> texture = Cast<RederEngine::Texture2D>(sheet->material->GetFixedTextureProperty());
    if (!RederEngine::Object::OperatorBool(texture))
        return {false, 0.0f};
    const Vector2 local = GameUtils::RayPlaneLocal(cachedTransform, ray);
    const RederEngine::Rect rect = get_Rect();
    if (!rect.Contains(local))
        return {false, 0.0f};
    const Vector2 size{frame->bottomRight.x - frame->topLeft.x, frame->bottomRight.y - frame->topLeft.y};
    const float px = frame->topLeft.x + (local.x - rect.m_XMin) / rect.m_Width * size.x;
    const float py = frame->topLeft.y + (local.y - rect.m_YMin) / rect.m_Height * size.y;
    // The sheet's own size, not an assumed 4096 pixels square.
    const Vector2 uv = sheet->PixelToUv(px, py);
    if (texture->GetPixelBilinear(uv.x, uv.y).a < 0.001f)
        return {false, 0.0f};
    const Vector3 from = ray.get_origin();
    const Vector3 at = cachedTransform->get_position();
    const float dx = from.x - at.x, dy = from.y - at.y, dz = from.z - at.z;
    return {true, std::sqrt(dx * dx + dy * dy + dz * dz)};
}

Ref<RederEngine::BoxCollider2D> SheetSprite::AddBoxCollider2D()
{
    const RederEngine::Rect rect = get_Rect();
    Ref<RederEngine::BoxCollider2D> box = get_gameObject()->AddComponent<RederEngine::BoxCollider2D>();
    box->set_size({rect.m_Width, rect.m_Height});
    box->set_offset({rect.m_XMin + rect.m_Width * 0.5f, rect.m_YMin + rect.m_Height * 0.5f});
    return box;
}

Ref<RederEngine::BoxCollider> SheetSprite::AddBoxCollider(float boxDepth)
{
    Ref<RederEngine::BoxCollider> box = get_gameObject()->AddComponent<RederEngine::BoxCollider>();
    collider = box;
    FitBoxCollider(boxDepth);
    return box;
}

void SheetSprite::FitBoxCollider(float boxDepth)
{
    Ref<RederEngine::BoxCollider> box = As<RederEngine::BoxCollider>(collider);
    if (!RederEngine::Object::OperatorBool(box))
        return;
    const RederEngine::Rect rect = get_Rect();
    box->set_size({rect.m_Width, rect.m_Height, boxDepth});
    box->set_center({rect.m_XMin + rect.m_Width * 0.5f, rect.m_YMin + rect.m_Height * 0.5f, 0.0f});
}

Ref<RederEngine::SphereCollider> SheetSprite::AddSphereCollider()
{
    Ref<RederEngine::SphereCollider> sphere = get_gameObject()->AddComponent<RederEngine::SphereCollider>();
    sphere->set_radius(get_Rect().m_Width * 0.5f);
    return sphere;
}

void SheetSprite::RemoveCollider()
{
    GameUtils::DestroyFrom(this, collider);
    collider = nullptr;
}

Ref<RederEngine::SpriteRenderer> SheetSprite::CreateSpriteRenderer()
{
    if (!sheet || !RederEngine::Object::OperatorBool(Ref<RederEngine::Object>(sheet)) || !frame)
        return nullptr;
    Ref<RederEngine::GameObject> holder = New<RederEngine::GameObject>(Str("SheetSpriteRenderer"));
    Ref<RederEngine::SpriteRenderer> renderer = holder->AddComponent<RederEngine::SpriteRenderer>();
    renderer->set_sprite(sheet->CreateSprite(frame));
    holder->get_transform()->set_position(cachedTransform->get_position());
    return renderer;
}

void SheetSprite::WriteUvs(Ref<Uvs> uvs, int32_t i, float uA, float vA, float uB, float vB)
{
    uvs->set_Item(i, Vector2{uA, vA});
    uvs->set_Item(i + 1, Vector2{uB, vA});
    uvs->set_Item(i + 2, Vector2{uB, vB});
    uvs->set_Item(i + 3, Vector2{uA, vB});
}

void SheetSprite::WriteFrameUvs(Ref<Uvs> uvs, int32_t i)
{
    const Vector2 a = sheet->PixelToUv(frame->topLeft.x, frame->topLeft.y);
    const Vector2 b = sheet->PixelToUv(frame->bottomRight.x, frame->bottomRight.y);
    WriteUvs(uvs, i, a.x, a.y, b.x, b.y);
}

int32_t SheetSprite::WriteQuad(Ref<Vertices> vertices, Ref<Uvs> uvs, Ref<Colors> colors, int32_t quadIndex)
{
    if (IsDestroyed())
        return quadIndex + QuadCount();
    if (!staticGeometry)
    {
        WriteQuadGeometry(vertices, uvs, colors, quadIndex);
        return quadIndex + 1;
    }
    if (!vertexCache)
    {
        WriteQuadGeometry(vertices, uvs, colors, quadIndex);
        CacheVertices(vertices, quadIndex);
        return quadIndex + 1;
    }
    for (int32_t i = 0; i < 4; ++i)
    {
        (*vertices)[4 * quadIndex + i] = (*vertexCache)[i];
        (*colors)[4 * quadIndex + i] = tint;
    }
    WriteFrameUvs(uvs, 4 * quadIndex);
    return quadIndex + 1;
}

void SheetSprite::CacheVertices(Ref<Vertices> vertices, int32_t quadIndex)
{
    vertexCache = Vertices::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*vertexCache)[i] = (*vertices)[4 * quadIndex + i];
}

void SheetSprite::WriteQuadGeometry(Ref<Vertices> vertices, Ref<Uvs> uvs, Ref<Colors> colors, int32_t k)
{
    Vector2 p, q;
    GetCorners(p, q, frame->topLeft, frame->bottomRight);
    const Vector2 corners[4] = {{q.x, p.y}, {p.x, p.y}, {p.x, q.y}, {q.x, q.y}};
    if (IsUnrotated())
    {
        const Vector3 scale = cachedTransform->get_lossyScale();
        const Vector3 origin = cachedTransform->get_position();
        for (int32_t i = 0; i < 4; ++i)
            (*vertices)[4 * k + i] = {origin.x + 0.01f * corners[i].x * scale.x, origin.y + 0.01f * corners[i].y * scale.y, origin.z};
    }
    else
    {
        const RederEngine::Matrix4x4 world = cachedTransform->get_localToWorldMatrix();
        for (int32_t i = 0; i < 4; ++i)
            (*vertices)[4 * k + i] = world.TransformPointAffine({0.01f * corners[i].x, 0.01f * corners[i].y, 0.0f});
    }
    for (int32_t i = 0; i < 4; ++i)
        (*colors)[4 * k + i] = tint;
    WriteFrameUvs(uvs, 4 * k);
}

void SheetSprite::Log(Ref<System::String> message)
{
    RederEngine::Debug::Log(message);
}

void SheetBatchSprite::Register()
{
    depth = cachedTransform->get_position().z;
    sheet->AddSprite(Ref<System::Object>(this), QuadCount());
}

REDER_VALUE_TYPE_BEGIN(SheetHit, "", "SheetHit")
    REDER_FIELD(hit);
    REDER_FIELD(distance);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(SheetSpriteBase, "", "SheetSpriteBase")
    REDER_FIELD(sheet);
    REDER_FIELD(frame);
    REDER_FIELD(pivot);
    REDER_FIELD_ACCESS(cachedTransform, kFieldPrivate);
    REDER_METHOD(get_Transform);
    REDER_METHOD(get_Rect);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SheetSprite, "", "SheetSprite")
    REDER_FIELD_ACCESS(collider, kFieldPrivate);
    REDER_FIELD_ACCESS(vertexCache, kFieldPrivate);
    REDER_FIELD(staticGeometry);
    REDER_FIELD(tint);
    REDER_FIELD(depth);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Init);
    REDER_METHOD(SetFrameByName);
    REDER_METHOD(CopyFrame);
    REDER_METHOD(get_Color);
    REDER_METHOD(set_Color);
    REDER_METHOD(get_StaticGeometry);
    REDER_METHOD(set_StaticGeometry);
    REDER_METHOD(ScaleToSize);
    REDER_METHOD(CompareDepth);
    REDER_METHOD(IsUnrotated);
    REDER_METHOD(HitTest);
    REDER_METHOD(AddBoxCollider);
    REDER_METHOD(FitBoxCollider);
    REDER_METHOD(AddBoxCollider2D);
    REDER_METHOD(AddSphereCollider);
    REDER_METHOD(RemoveCollider);
    REDER_METHOD(get_Collider);
    REDER_METHOD(CreateSpriteRenderer);
    REDER_METHOD(QuadCount);
    REDER_METHOD(WriteQuad);
    REDER_METHOD(Log);
    REDER_METHOD(Scale);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SheetBatchSprite, "", "SheetBatchSprite")
    REDER_METHOD(Register);
    REDER_METHOD(Start);
REDER_CLASS_END()
