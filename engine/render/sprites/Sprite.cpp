#include "engine/render/sprites/Sprite.h"
#include <algorithm>
#include <cmath>
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/sprites/SpriteAtlas.h"
#include "engine/render/sprites/SpriteAtlasManager.h"
#include "engine/render/sprites/SpriteOutline.h"
#include "engine/render/sprites/SpriteRenderNodes.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/textures/Texture2D.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Sprite, "Sprite", "", 213, kTypeConcrete, Sprite::InitializeClass, nullptr, Sprite::CleanupClass)
REDER_IMPLEMENT_TRANSFER(Sprite)

namespace
{
// Sprites' render-data identifiers: the index of a versioned handle.
struct SpriteIDGenerator : VersionedIndexAllocator
{
    SpriteIDGenerator() { Init(kMemSprites); }
    ~SpriteIDGenerator() { Destroy(); }
};
RuntimeStatic<SpriteIDGenerator> s_SpriteIDGenerator(kMemSprites, "Rendering", "SpriteIDGenerator");

SpriteRendererSpriteSource* ResolveSprite(InstanceID id)
{
    return ObjectCast<Sprite>(ResolveInstanceID(id));
}

// A sprite renderer in a sprite's users list.
class SpriteRendererUser : public SpriteUser
{
public:
    explicit SpriteRendererUser(SpriteRenderer& renderer) : renderer(renderer) {}
    void OnSpriteDestroyed() override { renderer.OnSpriteDestroyed(); }
    void OnSpriteRenderDataChanged() override { renderer.RefreshSprite(); }
    SpriteRenderer& renderer;
};
} // namespace

void InstallSpriteRendererSpriteResolver()
{
    SetSpriteRendererSpriteResolver(ResolveSprite);
}

SpriteUser::~SpriteUser()
{
    Unlink();
}

void SpriteUser::Unlink()
{
    if (m_Owner == nullptr)
        return;
    (m_Previous != nullptr ? m_Previous->m_Next : m_Owner->m_FirstUser) = m_Next;
    (m_Next != nullptr ? m_Next->m_Previous : m_Owner->m_LastUser) = m_Previous;
    m_Previous = m_Next = nullptr;
    m_Owner = nullptr;
}

void Sprite::InitializeClass()
{
    InstallSpriteRendererSpriteResolver();
    InstallSpriteNodeCallbacks();
}

void Sprite::CleanupClass()
{
    SetSpriteRendererSpriteResolver(nullptr);
}

Sprite::Sprite(MemLabelId label) : NamedObject(label)
{
}

Sprite::~Sprite()
{
    while (SpriteUser* user = m_FirstUser)
    {
        user->Unlink();
        if (auto* adapter = dynamic_cast<SpriteRendererUser*>(user))
            REDER_DELETE(adapter, kMemSprites);
    }
}

void Sprite::CleanupBeforeDestroy()
{
    // Each user hears once, in link order, and is unlinked before it is told.
    while (SpriteUser* user = m_FirstUser)
    {
        user->Unlink();
        user->OnSpriteDestroyed();
        if (auto* adapter = dynamic_cast<SpriteRendererUser*>(user))
            REDER_DELETE(adapter, kMemSprites);
    }
    m_RD.Release();
    // After the run-time clean-up walk the generator and its IDs are gone.
    if (m_SpriteID != 0 && s_SpriteIDGenerator.Get() != nullptr)
        s_SpriteIDGenerator->Free(m_SpriteID);
    m_SpriteID = 0;
    Super::CleanupBeforeDestroy();
}

void Sprite::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    ApplyAtlasRenderData((mode & 4) == 0);
    if (m_SpriteID == 0)
        m_SpriteID = s_SpriteIDGenerator.GetOrCreate()->AllocateIndex();
}

void Sprite::AddUser(SpriteUser& user)
{
    if (user.m_Owner == this)
        return;
    user.Unlink();
    user.m_Owner = this;
    user.m_Previous = m_LastUser;
    (m_LastUser != nullptr ? m_LastUser->m_Next : m_FirstUser) = &user;
    m_LastUser = &user;
}

void Sprite::AddUser(SpriteRenderer& renderer)
{
    for (SpriteUser* user = m_FirstUser; user != nullptr; user = user->m_Next)
        if (auto* adapter = dynamic_cast<SpriteRendererUser*>(user); adapter != nullptr && &adapter->renderer == &renderer)
            return;
    AddUser(*REDER_NEW(SpriteRendererUser, kMemSprites)(renderer));
}

void Sprite::RemoveUser(SpriteRenderer& renderer)
{
    for (SpriteUser* user = m_FirstUser; user != nullptr; user = user->m_Next)
        if (auto* adapter = dynamic_cast<SpriteRendererUser*>(user); adapter != nullptr && &adapter->renderer == &renderer)
        {
            REDER_DELETE(adapter, kMemSprites);
            return;
        }
}

void Sprite::NotifyRenderDataChanged()
{
    for (SpriteUser* user = m_FirstUser; user != nullptr;)
    {
        SpriteUser* next = user->m_Next;
        user->OnSpriteRenderDataChanged();
        user = next;
    }
}

void Sprite::Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, uint32_t extrude, int32_t meshType, const Vector4f& border,
                        bool isPolygon, float pixelsPerUnit, float detail, const SpritePhysicsShape* outline, const SpritePhysicsShape* physicsShape,
                        bool generateFallbackPhysicsShape)
{
    const bool hasOutline = outline != nullptr && !outline->empty();
    const bool readable = texture != nullptr && texture->IsReadable();
    bool tight = meshType == 1;
    if (!hasOutline)
        tight = tight && rect.width >= 32.0f && rect.height >= 32.0f;
    tight = tight && readable;

    m_Rect = rect;
    m_Pivot = pivot;
    m_Offset = Vector2f(rect.width * (pivot.x - 0.5f), rect.height * (pivot.y - 0.5f));
    if (pixelsPerUnit > 0.0f)
        m_PixelsToUnits = pixelsPerUnit;
    m_Extrude = extrude;
    m_Border = border;
    m_IsPolygon = isPolygon;
    m_RD.texture = texture != nullptr ? texture->GetInstanceID() : 0;

    if (isPolygon || tight)
    {
        Rectf covered(0, 0, 0, 0);
        m_RD.GenerateTightMesh(m_Rect, m_Offset, extrude, covered, isPolygon, outline, m_PixelsToUnits, detail);
        m_RD.textureRect = Rectf(covered.x + m_Rect.x, covered.y + m_Rect.y, covered.width, covered.height);
        m_RD.settingsRaw |= kSpriteMeshTight;
    }
    else
    {
        m_RD.GenerateQuadMesh(m_Rect, m_Offset, m_PixelsToUnits);
        m_RD.textureRect = m_Rect;
        m_RD.settingsRaw = (m_RD.settingsRaw & ~kSpriteMeshTight) | ((uint32_t(meshType) & 1u) << 6);
    }
    m_RD.textureRectOffset = Vector2f(m_RD.textureRect.x - m_Rect.x, m_RD.textureRect.y - m_Rect.y);

    if (physicsShape != nullptr && !physicsShape->empty() && m_PixelsToUnits > 0.0f)
    {
        m_PhysicsShape.clear();
        for (const dynamic_array<Vector2f>& path : *physicsShape)
        {
            dynamic_array<Vector2f>& out = m_PhysicsShape.emplace_back(kMemSprites);
            for (const Vector2f& p : path)
                out.push_back(Vector2f((p.x - m_Offset.x) / m_PixelsToUnits, (p.y - m_Offset.y) / m_PixelsToUnits));
        }
    }
    else if (generateFallbackPhysicsShape)
    {
        m_PhysicsShape.clear();
        if (readable || isPolygon)
            GeneratePhysicsShape(200, true, m_PhysicsShape, 0, 0.25f);
    }
}

Sprite* Sprite::CreateSprite(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsPerUnit, uint32_t extrude, int32_t meshType,
                             const Vector4f& border, bool generateFallbackPhysicsShape)
{
    Sprite* sprite = NewObject<Sprite>(kMemBaseObject);
    sprite->ResetToDefaults();
    sprite->AwakeAfterLoad(kAwakeAfterCreation);
    sprite->Initialize(texture, rect, pivot, extrude, meshType, border, false, pixelsPerUnit, -1.0f, nullptr, nullptr, generateFallbackPhysicsShape);
    sprite->AwakeAfterLoad(kAwakeAfterCreation);
    return sprite;
}

void Sprite::SetSpriteAtlas(InstanceID atlas)
{
    m_SpriteAtlas = atlas;
    ApplyAtlasRenderData(true);
    NotifyRenderDataChanged();
}

void Sprite::ApplyAtlasRenderData(bool lookup)
{
    SpriteAtlas* atlas = ObjectCast<SpriteAtlas>(ResolveInstanceID(m_SpriteAtlas));
    if (lookup && atlas == nullptr && !m_AtlasTags.empty())
    {
        if (InstanceID found = FindRegisteredSpriteAtlas(GetInstanceID()); found != 0)
        {
            m_SpriteAtlas = found;
            atlas = ObjectCast<SpriteAtlas>(ResolveInstanceID(found));
        }
    }
    if (atlas == nullptr)
        return;
    const SpriteAtlasData* packed = atlas->LookupRenderData(*this);
    if (packed == nullptr)
        return;
    CopySpriteRenderDataMapping(*packed, m_RD);
    m_RD.SetDirty();
}

bool Sprite::PrepareRenderingData(bool upload)
{
    if (ResolveInstanceID(m_RD.texture) == nullptr && (m_RD.settingsRaw & kSpritePreparableWithoutTexture) == 0)
        return false;
    m_RD.GenerateUVs(false, m_Pivot, m_Rect);
    if (upload)
        m_RD.UploadGfxBuffers();
    return true;
}

dynamic_array<Vector2f> Sprite::GetUVs()
{
    PrepareRenderingData(true);
    return m_RD.GetUVs();
}

bool Sprite::IsRenderDataReady() const
{
    return m_RD.GetGPUData() != nullptr && !m_RD.uvsDirty && !m_RD.gpuDirty;
}

SpriteRendererRenderData& Sprite::GetRenderData()
{
    SpriteRendererRenderData& view = m_RendererView;
    view.texture = m_RD.texture;
    view.alphaTexture = m_RD.alphaTexture;
    view.settingsRaw = m_RD.settingsRaw;
    const SharedMeshGeometry* mesh = m_RD.GetMesh();
    view.geometryID = m_SpriteID;
    view.subMeshCount = mesh != nullptr ? int32_t(mesh->m_SubMeshes.size()) : 0;
    view.vertexCount = mesh != nullptr ? int32_t(mesh->GetVertexCount()) : 0;
    view.indexCount = mesh != nullptr ? int32_t(mesh->m_IndexBuffer.size() / 2) : 0;
    view.hasDeviceBuffers = m_RD.GetGPUData() != nullptr && m_RD.GetGPUData()->GetIndexBuffer() != nullptr;
    view.markedForUpload = m_RD.gpuDirty;
    view.mesh = m_RD.GetMesh();
    view.gpuData = m_RD.GetGPUData();
    return view;
}

AABB Sprite::GetBounds(bool flipX, bool flipY, bool symmetric) const
{
    const float w = m_Rect.width / m_PixelsToUnits, h = m_Rect.height / m_PixelsToUnits;
    Vector2f f(0.5f, 0.5f), shift(m_Offset.x / m_PixelsToUnits, m_Offset.y / m_PixelsToUnits);
    if (symmetric)
    {
        f = Vector2f(std::fabs(m_Pivot.x - 0.5f) + 0.5f, std::fabs(m_Pivot.y - 0.5f) + 0.5f);
        shift = Vector2f(0, 0);
    }
    float x0 = -w * f.x - shift.x, x1 = w * f.x - shift.x;
    float y0 = -h * f.y - shift.y, y1 = h * f.y - shift.y;
    if (flipX)
    {
        const float t = x0;
        x0 = -x1;
        x1 = -t;
    }
    if (flipY)
    {
        const float t = y0;
        y0 = -y1;
        y1 = -t;
    }
    const Vector3f min(std::min(x0, x1), std::min(y0, y1), -0.1f), max(std::max(x0, x1), std::max(y0, y1), 0.1f);
    return AABB((min + max) * 0.5f, (max - min) * 0.5f);
}

Vector4f Sprite::GetOuterUVs() const
{
    const Texture2D* texture = ObjectCast<Texture2D>(ResolveInstanceID(m_RD.texture));
    if (texture == nullptr || texture->GetDataWidth() <= 0 || texture->GetDataHeight() <= 0)
        return Vector4f(0, 0, 1, 1);
    const float sx = m_RD.downscaleMultiplier / float(texture->GetDataWidth()), sy = m_RD.downscaleMultiplier / float(texture->GetDataHeight());
    const Rectf& T = m_RD.textureRect;
    return Vector4f(T.x * sx, T.y * sy, (T.x + T.width) * sx, (T.y + T.height) * sy);
}

Vector4f Sprite::GetInnerUVs() const
{
    const Texture2D* texture = ObjectCast<Texture2D>(ResolveInstanceID(m_RD.texture));
    if (texture == nullptr || texture->GetDataWidth() <= 0 || texture->GetDataHeight() <= 0)
        return Vector4f(0, 0, 1, 1);
    const float sx = m_RD.downscaleMultiplier / float(texture->GetDataWidth()), sy = m_RD.downscaleMultiplier / float(texture->GetDataHeight());
    const Rectf& T = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    const float x0 = T.x + m_Border.x - o.x, y0 = T.y + m_Border.y - o.y;
    const float x1 = T.x + T.width - (m_Border.z - (m_Rect.width - (o.x + T.width)));
    const float y1 = T.y + T.height - (m_Border.w - (m_Rect.height - (o.y + T.height)));
    return Vector4f(x0 * sx, y0 * sy, x1 * sx, y1 * sy);
}

Vector4f Sprite::GetPadding() const
{
    const Rectf& T = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    return Vector4f(o.x, o.y, m_Rect.width - (o.x + T.width), m_Rect.height - (o.y + T.height));
}

void Sprite::GeneratePhysicsShape(uint8_t alphaTolerance, bool holeDetection, SpritePhysicsShape& shapes, int32_t extrude, float detail) const
{
    shapes.clear();
    if (m_IsPolygon)
    {
        const SharedMeshGeometry* mesh = m_RD.GetMesh();
        if (mesh == nullptr)
            return;
        uint32_t stride = 0;
        const uint8_t* positions = mesh->m_VertexData.GetChannelData(kMeshChannelPosition, 0, stride);
        if (positions == nullptr)
            return;
        dynamic_array<Vector2f>& path = shapes.emplace_back(kMemSprites);
        BuildOutlineFromTriangles(reinterpret_cast<const uint16_t*>(mesh->m_IndexBuffer.data()), uint32_t(mesh->m_IndexBuffer.size() / 2),
                                  reinterpret_cast<const Vector3f*>(positions), stride, mesh->GetVertexCount(), path);
        return;
    }
    SpriteOutlineRequest request;
    request.texture = m_RD.texture;
    request.rect = m_Rect;
    request.offset = m_Offset;
    request.alphaTolerance = alphaTolerance;
    request.holeDetection = holeDetection;
    request.extrude = extrude < 0 ? int32_t(std::min<uint32_t>(m_Extrude, 0x7FFFFFFF)) : extrude;
    request.pixelsPerUnit = m_PixelsToUnits;
    request.detail = detail;
    request.paths = &shapes;
    GenerateSpriteOutline(request);
    for (dynamic_array<Vector2f>& path : shapes)
        for (Vector2f& p : path)
            p = Vector2f(p.x / m_PixelsToUnits, p.y / m_PixelsToUnits);
}
