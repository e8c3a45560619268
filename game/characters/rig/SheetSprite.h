// SheetSprite: one textured quad cut from a named frame of a sheet, written into a mesh that
// another component batches and draws. It keeps a tint (stored at half the public colour), a sort
// depth, and a static mode that computes its world vertices once. The pose rig's nodes derive
// from it.
#pragma once
#include "api/core/Transform.h"
#include "api/core/math/Ray.h"
#include "api/core/math/Rect.h"
#include "api/core/Renderer.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics3d/Collider.h"
#include "game/characters/rig/FrameAtlas.h"
#include "game/framework/containers/GrowList.h"

// Whether a ray hit the sprite's picture, and how far the ray's origin is from the sprite.
struct SheetHit
{
    bool hit;
    float distance;
};
REDER_VALUE_TYPE(SheetHit);

class SheetSpriteBase : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SheetSpriteBase, RederEngine::MonoBehaviour);
    Ref<RederEngine::Transform> get_Transform() { return cachedTransform; }
    // The frame's rectangle in local units, shifted by the pivot.
    static RederEngine::Rect GetRect(Ref<AtlasFrame> source, RederEngine::Vector2 shift);
    RederEngine::Rect get_Rect() { return GetRect(frame, pivot); }

    Ref<FrameAtlas> sheet;
    Ref<AtlasFrame> frame; // owned, or shared with whoever handed it in
    RederEngine::Vector2 pivot; // extra shift, as a fraction of the frame size
    Ref<RederEngine::Transform> cachedTransform;
};

class SheetSprite : public SheetSpriteBase
{
    REDER_CLASS(SheetSprite, SheetSpriteBase);
    using Vertices = System::Array<RederEngine::Vector3>;
    using Uvs = GrowList<RederEngine::Vector2>;
    using Colors = System::Array<RederEngine::Color>;

    void ctor() { tint = {0.5f, 0.5f, 0.5f, 0.5f}; }
    void Init(Ref<FrameAtlas> atlas);
    // False, and nothing changes, when the sheet has no frame of that name.
    bool SetFrameByName(Ref<System::String> name);
    // The corners and the offset; the image weight stays.
    void CopyFrame(Ref<AtlasFrame> source);
    Ref<FrameAtlas> get_Sheet() { return sheet; }
    Ref<AtlasFrame> get_Frame() { return frame; }

    static Ref<SheetSprite> AddTo(Ref<RederEngine::GameObject> gameObject, Ref<FrameAtlas> atlas, Ref<AtlasFrame> shared);
    static Ref<SheetSprite> AddTo(Ref<RederEngine::GameObject> gameObject, Ref<FrameAtlas> atlas, Ref<System::String> frameName);
    static Ref<SheetSprite> Create(Ref<FrameAtlas> atlas, Ref<AtlasFrame> source, Ref<System::String> objectName);
    static Ref<SheetSprite> Create(Ref<FrameAtlas> atlas, Ref<System::String> frameName, Ref<System::String> objectName);

    RederEngine::Color get_Color() const { return {tint.r * 2.0f, tint.g * 2.0f, tint.b * 2.0f, tint.a * 2.0f}; }
    void set_Color(RederEngine::Color value) { tint = {value.r * 0.5f, value.g * 0.5f, value.b * 0.5f, value.a * 0.5f}; }
    bool get_StaticGeometry() const { return staticGeometry; }
    void set_StaticGeometry(bool value);
    void ScaleToSize(bool uniform, float width, float height);
    // Largest depth first; never 0, so equal depths answer 1 both ways.
    int32_t CompareDepth(Ref<SheetSprite> other) const { return other->depth - depth < 0.0f ? -1 : 1; }

    // P is the upper right and Q the lower left corner of the quad, in pixels from the origin.
    static void ComputeCorners(Ref<AtlasFrame> source, RederEngine::Vector2& p, RederEngine::Vector2& q, RederEngine::Vector2 a,
                               RederEngine::Vector2 b, RederEngine::Vector2 shift);
    void GetCorners(RederEngine::Vector2& p, RederEngine::Vector2& q, RederEngine::Vector2 a, RederEngine::Vector2 b)
    {
        ComputeCorners(frame, p, q, a, b, pivot);
    }
    bool IsUnrotated();
    // Alpha-tested against the sheet texture (its own size) at the point the ray crosses z = 0.
    SheetHit HitTest(RederEngine::Ray ray);
    // Colliders sized and centred on the frame's rectangle. The 3D box is kept (and refitted,
    // removed, read through get_Collider); the 2D box and the sphere are answered, not kept.
    Ref<RederEngine::BoxCollider> AddBoxCollider(float boxDepth);
    void FitBoxCollider(float boxDepth);
    Ref<RederEngine::BoxCollider2D> AddBoxCollider2D();
    Ref<RederEngine::SphereCollider> AddSphereCollider();
    void RemoveCollider();
    Ref<RederEngine::Component> get_Collider() { return collider; }
    // A separate object showing the frame through an engine sprite renderer at the sprite's world
    // position; null when the sheet is gone or the frame unset.
    Ref<RederEngine::SpriteRenderer> CreateSpriteRenderer();
    static void WriteUvs(Ref<Uvs> uvs, int32_t i, float uA, float vA, float uB, float vB);
    static void Log(Ref<System::String> message);
    // a = a * b, component-wise.
    static void Scale(RederEngine::Vector2& a, RederEngine::Vector2 b)
    {
        a.x *= b.x;
        a.y *= b.y;
    }

    virtual int32_t QuadCount() { return 1; }
    // Writes quad k (vertices, colours and UVs 4k .. 4k + 3); answers the next free quad index.
    virtual int32_t WriteQuad(Ref<Vertices> vertices, Ref<Uvs> uvs, Ref<Colors> colors, int32_t quadIndex);

    Ref<RederEngine::Component> collider;
    Ref<Vertices> vertexCache; // world vertices of static geometry
    bool staticGeometry;
    RederEngine::Color tint;
    float depth;

protected:
    bool IsDestroyed() { return !RederEngine::Object::OperatorBool(Ref<RederEngine::Object>(this)); }
    void WriteFrameUvs(Ref<Uvs> uvs, int32_t i);

private:
    void WriteQuadGeometry(Ref<Vertices> vertices, Ref<Uvs> uvs, Ref<Colors> colors, int32_t k);
    // Keeps the quad's four positions for the following frames of a static sprite.
    void CacheVertices(Ref<Vertices> vertices, int32_t quadIndex);
};

// A sheet sprite sorted by its world depth that announces itself to its sheet's batch on start.
class SheetBatchSprite final : public SheetSprite
{
    REDER_CLASS(SheetBatchSprite, SheetSprite);
    void Register();
    // Engine message: registration is the sprite's start-up.
    void Start() { Register(); }
};
