// ShapeMesh: a closed ring of control points made into terrain. The edge mesh of textured pieces
// along the outline sits on the shape's own object, an optional fill mesh on a child, and a
// PolygonCollider2D follows the edge band or the whole polygon. Its look comes from a ShapeStyle;
// ShapeMeshBuilder computes the geometry and the ShapeMeshHook components hear of every build.
#pragma once
#include "api/core/Mesh.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"
#include "api/core/math/Rect.h"
#include "api/physics2d/Collider2D.h"
#include "game/world/shapes/ShapeStyle.h"

class ShapeBuildResult;

class ShapePoint final : public System::Object
{
    REDER_CLASS(ShapePoint, System::Object);
    // Edge modes: 0 the segment starting here carries pieces; any other value it carries none, and
    // 3 also drops the caps of the neighbouring runs.
    static constexpr int32_t kEdgeOn = 0;
    static constexpr int32_t kEdgeOffNoCaps = 3;

    void ctor() {}
    void ctor(RederEngine::Vector3 at) { position = at; }
    void ctor(int32_t mode, RederEngine::Vector3 at)
    {
        edgeMode = mode;
        position = at;
    }
    RederEngine::Vector3 get_Position() const { return position; }

    RederEngine::Vector3 position;
    int32_t edgeMode;
    float widthScale; // the collider's half width here is times (1 + widthScale)
};

// Materials that replace a style's: the edge one the atlas material, the fill one the fill material.
class ShapeMaterialOverride final : public RederEngine::ScriptableObject
{
    REDER_CLASS(ShapeMaterialOverride, RederEngine::ScriptableObject);
    Ref<RederEngine::Material> edgeMaterial;
    Ref<RederEngine::Material> fillMaterial;
};

class ShapeMesh;

// On the fill child: the shape it belongs to.
class ShapeFillLink final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ShapeFillLink, RederEngine::MonoBehaviour);
    Ref<RederEngine::Object> GetProfile();

    Ref<ShapeMesh> shape;
};

class ShapeMesh : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ShapeMesh, RederEngine::MonoBehaviour);
    using Vector2 = RederEngine::Vector2;
    static constexpr const char* kFillChildName = "Fill";
    static constexpr int32_t kFillRenderQueue = 2000;

    void ctor();
    // A shape written with its points but no meshes (nothing baked it) builds itself once.
    void Start();

    // edgeConfig as two cap indexes: low = v mod 16 - 1 (start caps), high = v div 16 - 1 (end caps).
    int32_t get_StartCapIndex() const { return edgeConfig % 16 - 1; }
    int32_t get_EndCapIndex() const { return edgeConfig / 16 - 1; }
    void GetCapIndexes(int32_t& low, int32_t& high) const
    {
        low = get_StartCapIndex();
        high = get_EndCapIndex();
    }
    void set_StartCapIndex(int32_t x) { edgeConfig = (edgeConfig / 16) * 16 + x + 1; }
    void set_EndCapIndex(int32_t x) { edgeConfig = edgeConfig % 16 + 16 * x + 16; }
    void SetCapIndexes(int32_t low, int32_t high) { edgeConfig = low + 16 * high + 17; }

    Ref<RederEngine::Transform> get_CachedTransform() { return cachedTransform; }
    void CacheTransform() { cachedTransform = get_transform(); }
    Ref<System::Array<ShapePoint>> get_Points() { return points; }
    void set_Points(Ref<System::Array<ShapePoint>> value) { points = value; }
    int32_t get_PointCount() const { return points ? points->get_Length() : 0; }
    Ref<ShapeStyle> get_Style() { return style; }
    bool get_ColliderEnabled() const { return colliderEnabled; }
    void set_ColliderEnabled(bool value) { colliderEnabled = value; }
    float get_Scale() const { return scale; }
    void set_Scale(float value) { scale = value; }
    RederEngine::Color get_Color() const { return color; }
    Ref<RederEngine::MeshRenderer> get_EdgeRenderer() { return edgeRenderer; }
    Ref<RederEngine::MeshFilter> get_EdgeFilter() { return edgeFilter; }
    Ref<RederEngine::MeshRenderer> get_FillRenderer() { return fillRenderer; }
    Ref<RederEngine::MeshFilter> get_FillFilter() { return fillFilter; }
    Ref<RederEngine::Mesh> get_EdgeMesh();
    Ref<RederEngine::Mesh> get_FillMesh();
    // Both set up the components first.
    void set_EdgeMesh(Ref<RederEngine::Mesh> mesh);
    void set_FillMesh(Ref<RederEngine::Mesh> mesh);
    Ref<RederEngine::Material> get_EdgeMaterial();
    Ref<RederEngine::Material> get_FillMaterial();

    // A different style clears the edge renderer's material.
    void SetStyle(Ref<ShapeStyle> value);
    // No fill without the style's fill material; fillMode 0 follows the style, 1 fills, others do not.
    bool IsFillEnabled();
    bool IsFillDisabled() { return !IsFillEnabled(); }
    Ref<RederEngine::Object> GetProfile();
    // From the smallest to the largest x and y; no points give +infinity with size -infinity.
    RederEngine::Rect GetPointBounds();
    // Adds the edge renderer and, the first time, the edge filter with scale 1 and the transform.
    void EnsureComponents();
    // Makes the fill child with its renderer on demand; none removes it.
    void SetFillMaterial(Ref<RederEngine::Material> material);

    // Stores the colour; applies it now when the edge renderer is visible, else when it next is.
    void SetColor(float r, float g, float b, float a);
    void ApplyColors();
    // The renderer became visible.
    void OnBecameVisible() { ApplyPendingColors(); }
    void ApplyPendingColors();
    // Fills the cache with the colour and hands it to the mesh. A cache of another length than the
    // mesh is made anew, since the engine refuses it.
    static void SetVertexColors(Ref<RederEngine::Mesh> mesh, Ref<System::Array<RederEngine::Color32>>& cache, RederEngine::Color value);

    // The first PolygonCollider2D; the others are destroyed.
    Ref<RederEngine::PolygonCollider2D> GetSingleCollider();
    // Meshes, hooks, collider and materials anew from the points and the style.
    virtual void Rebuild();
    // The builder's meshes after the hooks heard of them.
    void BuildMeshes(Ref<RederEngine::Mesh>& edgeMesh, Ref<RederEngine::Mesh>& fillMesh, Ref<ShapeBuildResult>& result);
    void BuildColliderOutline(Ref<ShapeBuildResult> result);

    int32_t edgeConfig;
    Ref<RederEngine::MeshRenderer> edgeRenderer;
    Ref<RederEngine::MeshFilter> edgeFilter;
    Ref<RederEngine::MeshRenderer> fillRenderer;
    Ref<RederEngine::MeshFilter> fillFilter;
    Ref<RederEngine::Transform> cachedTransform;
    Ref<System::Array<ShapePoint>> points;
    Ref<System::Array<RederEngine::Color32>> edgeColors;
    Ref<System::Array<RederEngine::Color32>> fillColors;
    Ref<ShapeMaterialOverride> materialOverride;
    Ref<ShapeStyle> style;
    int32_t fillMode;
    float scale;
    bool colliderEnabled;
    Ref<RederEngine::Object> profileOverride;
    RederEngine::Color color;
    bool colorPending;

private:
    void RemoveChildrenButFill();
};
