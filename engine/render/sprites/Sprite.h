// The 2D image asset: a rectangle of a texture with a pivot, nine-slice borders, a pixels-per-unit
// scale, a mesh covering its visible pixels, an optional physics outline and bones. Its users
// (renderers) link themselves into its list and hear of changes and of its destruction.
#pragma once
#include <cstdint>
#include <type_traits>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Rect.h"
#include "engine/core/paths/GUID.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/NamedObject.h"
#include "engine/player/StoredGUID.h"
#include "engine/render/renderer/SpriteRendererSpriteSource.h"
#include "engine/render/sprites/SpriteRenderData.h"

class BinaryReadTransfer;
// The transfer options of the JSON back end.
inline constexpr uint32_t kTransferJsonSerialization = 0x4000;

class Sprite;
class Texture2D;

// Everything that draws or reads a sprite. Linking appends; a user is in at most one list.
class SpriteUser
{
public:
    virtual ~SpriteUser();
    virtual void OnSpriteDestroyed() = 0;
    virtual void OnSpriteRenderDataChanged() = 0;

    void Unlink();
    Sprite* GetOwner() const { return m_Owner; }

private:
    friend class Sprite;
    SpriteUser* m_Previous = nullptr;
    SpriteUser* m_Next = nullptr;
    Sprite* m_Owner = nullptr;
};

struct SpriteBone
{
    core::string name = core::string(kMemSprites);
    Vector3f position{0, 0, 0};
    Quaternionf rotation{0, 0, 0, 1};
    float length = 0.0f;
    int32_t parentId = -1;

    static const char* GetTypeString() { return "SpriteBone"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferString(transfer, name, "name");
        transfer.Align();
        transfer.Transfer(position, "position", 0x200000);
        transfer.Transfer(rotation, "rotation");
        transfer.Transfer(length, "length");
        transfer.Transfer(parentId, "parentId");
    }
};

struct SpriteRenderDataKey
{
    GUID first;
    int64_t second = 0;
    bool operator==(const SpriteRenderDataKey&) const = default;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferGUID(transfer, first, "first");
        transfer.Transfer(second, "second");
    }
};

// A "PPtr<SpriteAtlas>" field.
struct SpriteAtlasReference
{
    InstanceID instanceID = 0;
    static const char* GetTypeString() { return "PPtr<SpriteAtlas>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferInstanceID(transfer, instanceID, kReferenceMetaFlags); }
};

using SpritePhysicsShape = dynamic_array<dynamic_array<Vector2f>>;

class Sprite : public NamedObject, public SpriteRendererSpriteSource
{
    REDER_DECLARE_CLASS(Sprite, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit Sprite(MemLabelId label);
    ~Sprite() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;

    void Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, uint32_t extrude, int32_t meshType, const Vector4f& border,
                    bool isPolygon, float pixelsPerUnit, float detail, const SpritePhysicsShape* outline, const SpritePhysicsShape* physicsShape,
                    bool generateFallbackPhysicsShape);
    static Sprite* CreateSprite(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsPerUnit, uint32_t extrude,
                                int32_t meshType, const Vector4f& border, bool generateFallbackPhysicsShape);

    // Linking a user already in this list keeps its place.
    void AddUser(SpriteUser& user);
    void NotifyRenderDataChanged();
    void SetSpriteAtlas(InstanceID atlas);
    void ApplyAtlasRenderData(bool lookup);

    bool PrepareRenderingData(bool upload);
    void SetRenderDataDirty() { m_RD.SetDirty(); }
    AABB GetBounds(bool flipX, bool flipY, bool symmetric) const;
    Vector4f GetOuterUVs() const;
    Vector4f GetInnerUVs() const;
    Vector4f GetPadding() const;
    // The UVs scripts read, regenerated first when stale.
    dynamic_array<Vector2f> GetUVs();
    void GeneratePhysicsShape(uint8_t alphaTolerance, bool holeDetection, SpritePhysicsShape& shapes, int32_t extrude, float detail) const;

    SpriteRenderData& GetSpriteRenderData() { return m_RD; }
    const SpriteRenderData& GetSpriteRenderData() const { return m_RD; }
    const SpriteRenderDataKey& GetRenderDataKey() const { return m_RenderDataKey; }
    void SetRenderDataKey(const SpriteRenderDataKey& key) { m_RenderDataKey = key; }
    dynamic_array<core::string>& GetAtlasTags() { return m_AtlasTags; }
    InstanceID GetSpriteAtlas() const { return m_SpriteAtlas; }
    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const SpritePhysicsShape& GetPhysicsShape() const { return m_PhysicsShape; }
    uint32_t GetSpriteID() const override { return m_SpriteID; }

    // What sprite renderers read.
    InstanceID GetSpriteInstanceID() const override { return GetInstanceID(); }
    Vector2f GetRectSize() const override { return Vector2f(m_Rect.width, m_Rect.height); }
    Vector4f GetBorder() const override { return m_Border; }
    Vector2f GetPivot() const override { return m_Pivot; }
    float GetPixelsPerUnit() const override { return m_PixelsToUnits; }
    AABB GetBounds(bool flipX, bool flipY) const override { return GetBounds(flipX, flipY, false); }
    AABB GetSymmetricBounds(bool flipX, bool flipY) const override { return GetBounds(flipX, flipY, true); }
    SpriteRendererRenderData& GetRenderData() override;
    bool PrepareRenderData() override { return PrepareRenderingData(true); }
    bool IsRenderDataReady() const override;
    void AddUser(SpriteRenderer& renderer) override;
    void RemoveUser(SpriteRenderer& renderer) override;

    static void InitializeClass();
    static void CleanupClass();

private:
    friend class SpriteUser;
    template<class TransferFunction>
    void TransferPhysicsShape(TransferFunction& transfer);

    Rectf m_Rect{0, 0, 0, 0};
    Vector2f m_Offset{0, 0};
    Vector4f m_Border{0, 0, 0, 0};
    Vector2f m_Pivot{0, 0};
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    bool m_IsPolygon = false;
    SpriteUser* m_FirstUser = nullptr;
    SpriteUser* m_LastUser = nullptr;
    SpriteRenderDataKey m_RenderDataKey;
    dynamic_array<core::string> m_AtlasTags = dynamic_array<core::string>(kMemSprites);
    InstanceID m_SpriteAtlas = 0;
    SpritePhysicsShape m_PhysicsShape = SpritePhysicsShape(kMemSprites);
    dynamic_array<SpriteBone> m_Bones = dynamic_array<SpriteBone>(kMemSprites);
    uint32_t m_SpriteID = 0;
    // What sprite renderers read of the render data, refreshed when they ask.
    SpriteRendererRenderData m_RendererView;
};

// Sprite renderers resolve their sprites to Sprite objects; tests that install their own
// resolver call this to go back.
void InstallSpriteRendererSpriteResolver();

template<class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Pivot, "m_Pivot");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_IsPolygon, "m_IsPolygon");
    transfer.Align();
    transfer.Transfer(m_RenderDataKey, "m_RenderDataKey");
    TransferStringArray(transfer, m_AtlasTags, "m_AtlasTags");
    transfer.Align();
    SpriteAtlasReference atlas{m_SpriteAtlas};
    transfer.Transfer(atlas, "m_SpriteAtlas");
    m_SpriteAtlas = atlas.instanceID;
    transfer.Align();
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
    TransferPhysicsShape(transfer);
    TransferArrayElementByElement(transfer, m_Bones, "m_Bones", 48);
    transfer.Align();
    // Binary and JSON reads rebuild the UVs and buffers; other reads leave the flags as they were.
    if constexpr (TransferFunction::kIsReading)
        if (std::is_same_v<TransferFunction, BinaryReadTransfer> || transfer.GetFlags() == kTransferJsonSerialization)
            m_RD.SetDirty();
}

template<class TransferFunction>
void Sprite::TransferPhysicsShape(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        int32_t count = int32_t(m_PhysicsShape.size());
        if (!transfer.BeginArray("m_PhysicsShape", "vector", count))
            return;
        if constexpr (TransferFunction::kIsBuildingTypeTree)
        {
            dynamic_array<Vector2f> path(kMemTempAlloc);
            TransferArray(transfer, path, "data", 8);
        }
        else
        {
            if constexpr (TransferFunction::kIsReading)
            {
                m_PhysicsShape.clear();
                if (!IsStoredCountPlausible(transfer, count, 4, "m_PhysicsShape"))
                    count = 0;
                for (int32_t i = 0; i < count; ++i)
                    m_PhysicsShape.emplace_back(kMemSprites);
            }
            for (dynamic_array<Vector2f>& path : m_PhysicsShape)
                TransferArray(transfer, path, "data", 8);
        }
        transfer.EndArray();
        transfer.Align();
    }
}
