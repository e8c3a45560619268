// RederEngine.Renderer, the base of every component that draws (materials, property blocks,
// enabled state, visibility, sorting, bounds), and its kinds scripts drive: LineRenderer,
// TrailRenderer, MeshRenderer, SkinnedMeshRenderer and SpriteRenderer. All storage is native;
// the drawing itself is the engine's.
#pragma once
#include "api/core/Material.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Bounds.h"
#include "api/core/math/Color.h"
#include "api/core/math/Vector3.h"

namespace RederEngine
{
class Mesh;
class Sprite;
class Transform;

class Renderer : public Component
{
    REDER_CLASS(Renderer, Component);

    Bounds get_bounds();
    // The renderer's own instance of its first material, made from the shared one on first read.
    Ref<Material> get_material();
    void set_material(Ref<Material> material);
    Ref<Material> get_sharedMaterial();
    void set_sharedMaterial(Ref<Material> material) { set_material(material); }
    Ref<System::Array<Material>> get_sharedMaterials();
    // System.ArgumentNullException for "m" when null.
    void set_sharedMaterials(Ref<System::Array<Material>> materials);
    // A null block clears the renderer's overrides.
    void SetPropertyBlock(Ref<MaterialPropertyBlock> properties);
    // System.ArgumentNullException for "dest" when null.
    void GetPropertyBlock(Ref<MaterialPropertyBlock> dest);
    bool get_enabled();
    void set_enabled(bool value);
    bool get_isVisible();
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    // Held in 16 bits: 40000 reads back as -25536.
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
};

class LineRenderer final : public Renderer
{
    REDER_CLASS(LineRenderer, Renderer);

    // A negative count is logged and taken as 0 by the engine.
    void set_positionCount(int32_t value);
    void SetPointCount(int32_t count) { set_positionCount(count); }
    // An index outside the points is logged and changes nothing.
    void SetPosition(int32_t index, Vector3 position);
    void set_startWidth(float value);
    void set_endWidth(float value);
};

class TrailRenderer final : public Renderer
{
    REDER_CLASS(TrailRenderer, Renderer);

    float get_time();
    void set_time(float value);
};

class MeshRenderer final : public Renderer
{
    REDER_CLASS(MeshRenderer, Renderer);

    // Named by the engine so the class is kept.
    void DontStripMeshRenderer() {}
};

class SkinnedMeshRenderer final : public Renderer
{
    REDER_CLASS(SkinnedMeshRenderer, Renderer);

    void set_quality(int32_t value);
    void set_rootBone(Ref<Transform> value);
    Ref<System::Array<Transform>> get_bones();
    void set_bones(Ref<System::Array<Transform>> value);
    Ref<Mesh> get_sharedMesh();
    void set_sharedMesh(Ref<Mesh> value);
    void SetLocalAABB(Bounds bounds);
    void set_localBounds(Bounds bounds) { SetLocalAABB(bounds); }
};

class SpriteRenderer final : public Renderer
{
    REDER_CLASS(SpriteRenderer, Renderer);

    Ref<Sprite> get_sprite();
    void set_sprite(Ref<Sprite> value);
    Color get_color();
    void set_color(Color value);
};
} // namespace RederEngine
