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
#include "engine/scripting/runtime/ManagedEquality.h"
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
    int32_t VertexCount() { return listsReady ? positions->get_Count() : 0; }
    int32_t IndexCount() { return listsReady ? indices->get_Count() : 0; }
    void ReadVertex(UIVertex& vertex, int32_t i);
    void WriteVertex(UIVertex vertex, int32_t i);
    // System.ArgumentException from 65,000 vertices on; the mesh is then left cleared.
    void FillMesh(Ref<Mesh> mesh);

    void AddVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector2 uv2, Vector2 uv3, Vector3 normal, Vector4 tangent);
    void AddVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent);
    void AddVertex(Vector3 position, Color32 color, Vector2 uv0);
    // uv2 and uv3 of the record are not kept.
    void AddVertex(UIVertex vertex);
    void AddTriangle(int32_t a, int32_t b, int32_t c);
    // Corners 0, 1, 2, 3 give the triangles (0, 1, 2) and (2, 3, 0).
    void AddQuad(Ref<System::Array<UIVertex>> vertices);
    void AddStream(Ref<List<UIVertex>> vertices, Ref<List<int32_t>> indexList);
    void AddTriangleStream(Ref<List<UIVertex>> vertices);
    void ReadTriangleStream(Ref<List<UIVertex>> stream);

    Ref<List<Vector3>> positions;
    Ref<List<Color32>> colors;
    Ref<List<Vector2>> uv0s;
    Ref<List<Vector2>> uv1s;
    Ref<List<Vector2>> uv2s;
    Ref<List<Vector2>> uv3s;
    Ref<List<Vector3>> normals;
    Ref<List<Vector4>> tangents;
    Ref<List<int32_t>> indices;
    bool listsReady;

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
        helper->AddVertex(position, color, uv0, uv1, uv2, uv3, normal, tangent);
    }
};

// RederEngine.UI.PropertySetter: stores a value only when it changed, and says whether it did.
class PropertySetter final : public System::Object
{
    REDER_CLASS(PropertySetter, System::Object);

    static bool SetColor(Color& stored, Color value);
    // The runtime's default equality: a NaN stored over NaN is no change.
    template<class T>
    static bool SetValue(T& stored, T value)
    {
        if (ManagedSlotEquals(stored, value))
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
