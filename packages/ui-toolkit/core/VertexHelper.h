// RederEngine.UI.VertexHelper: the scratch geometry builder of graphic rebuilds. It keeps the
// vertices as parallel component lists borrowed from the list recyclers (so a rebuild allocates
// nothing in steady state) and fills a Mesh channel by channel.
#pragma once
#include <cstdint>
#include "api/core/Mesh.h"
#include "api/core/math/Color.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "api/core/math/Vector4.h"
#include "api/ui/CanvasRenderer.h"
#include "api/ui/UIVertex.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine::UI
{
class VertexHelper final : public System::Object, public System::IDisposable
{
    REDER_CLASS(VertexHelper, System::Object);
    template<class T>
    using List = System::Collections::Generic::List<T>;

    struct Statics
    {
        Vector3 s_DefaultNormal;
        Vector4 s_DefaultTangent;
        static void cctor(Statics& statics);
    };

    void ctor() {}
    // The mesh's vertex channels and the indices of its first sub-mesh.
    void ctor(Ref<Mesh> mesh);
    // Returns the lists to the recyclers; a disposed helper borrows fresh ones when used again.
    void Dispose() override;
    void Clear();
    int32_t get_currentVertCount() { return m_ListsReady ? m_Positions->get_Count() : 0; }
    int32_t get_currentIndexCount() { return m_ListsReady ? m_Indices->get_Count() : 0; }
    void PopulateUIVertex(UIVertex& vertex, int32_t i);
    void SetUIVertex(UIVertex vertex, int32_t i);
    // System.ArgumentException from 65,000 vertices on; the mesh is then left cleared.
    void FillMesh(Ref<Mesh> mesh);

    void AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector2 uv2, Vector2 uv3, Vector3 normal, Vector4 tangent);
    void AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent);
    void AddVert(Vector3 position, Color32 color, Vector2 uv0);
    // uv2 and uv3 of the record are not kept.
    void AddVert(UIVertex vertex);
    void AddTriangle(int32_t a, int32_t b, int32_t c);
    // Corners 0, 1, 2, 3 give the triangles (0, 1, 2) and (2, 3, 0).
    void AddUIVertexQuad(Ref<System::Array<UIVertex>> vertices);
    void AddUIVertexStream(Ref<List<UIVertex>> vertices, Ref<List<int32_t>> indices);
    void AddUIVertexTriangleStream(Ref<List<UIVertex>> vertices);
    void GetUIVertexStream(Ref<List<UIVertex>> stream);

    Ref<List<Vector3>> m_Positions;
    Ref<List<Color32>> m_Colors;
    Ref<List<Vector2>> m_Uv0S;
    Ref<List<Vector2>> m_Uv1S;
    Ref<List<Vector2>> m_Uv2S;
    Ref<List<Vector2>> m_Uv3S;
    Ref<List<Vector3>> m_Normals;
    Ref<List<Vector4>> m_Tangents;
    Ref<List<int32_t>> m_Indices;
    bool m_ListsReady;

private:
    void EnsureLists();
};

// RederEngine.UI.VertexUtility: adds a vertex with all eight attributes to a helper, for scripts
// that hold the attributes apart.
class VertexUtility final : public System::Object
{
    REDER_CLASS(VertexUtility, System::Object);

    static void AddVert(Ref<VertexHelper> helper, Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector2 uv2, Vector2 uv3, Vector3 normal,
                        Vector4 tangent)
    {
        helper->AddVert(position, color, uv0, uv1, uv2, uv3, normal, tangent);
    }
};

// RederEngine.UI.PropertySetter: stores a value only when it changed, and says whether it did.
class PropertySetter final : public System::Object
{
    REDER_CLASS(PropertySetter, System::Object);

    static bool SetColor(Color& stored, Color value);
    template<class T>
    static bool SetValue(T& stored, T value)
    {
        if (stored == value)
            return false;
        stored = value;
        return true;
    }
    // A destroyed stored engine object equals a new null.
    template<class T>
    static bool SetReference(Ref<T>& stored, Ref<T> value)
    {
        if ((stored.Get() == nullptr && value.Get() == nullptr) || (stored.Get() != nullptr && stored->Equals(value.Get())))
            return false;
        stored = value;
        return true;
    }
};
} // namespace RederEngine::UI
