// A flat sheet divided by column and row lines into cells, drawn as one mesh: each entry claims
// cells (a rectangle of grid points or a list of cells) and becomes one sub-mesh whose material
// shows the entry's sprite stretched over its rectangle; one entry without cells takes every cell
// nobody claimed. The sheet also turns like a page: a progress value goes to its shaders.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine
{
class Material;
class MaterialPropertyBlock;
class MeshFilter;
class Renderer;
class Sprite;
} // namespace RederEngine

struct SheetCell
{
    int32_t x;
    int32_t y;
};
REDER_VALUE_TYPE(SheetCell);

// The vertices, indices and texture coordinates of a build, one index array per entry.
class SheetMeshData final : public System::Object
{
    REDER_CLASS(SheetMeshData, System::Object);
    void ctor(int32_t entryCount);

    Ref<System::Collections::Generic::List<RederEngine::Vector3>> vertices;
    Ref<System::Collections::Generic::List<int32_t>> indices;
    Ref<System::Collections::Generic::List<RederEngine::Vector2>> uvs;
    Ref<System::Array<System::Array<int32_t>>> subMeshes;
};

class SpriteSheetRenderer final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SpriteSheetRenderer, RederEngine::MonoBehaviour);

public:
    class SheetSprite final : public System::Object
    {
        REDER_CLASS(SheetSprite, System::Object);
        static constexpr int32_t kCellList = 0;
        static constexpr int32_t kRectangle = 1;

        // No cells; a rectangle entry must still have its cell array.
        bool IsEmpty();
        void ComputeBounds(Ref<SpriteSheetRenderer> sheet);
        RederEngine::Vector2 get_BoundsMin() { return boundsMin; }
        RederEngine::Vector2 get_BoundsMax() { return boundsMax; }

        float depth;
        Ref<RederEngine::Sprite> sprite;
        Ref<RederEngine::Material> material;
        int32_t mode;
        bool wholeSheet;
        Ref<System::Array<SheetCell>> cells;
        RederEngine::Vector2 boundsMin;
        RederEngine::Vector2 boundsMax;
        int32_t vertexEnd;
        int32_t vertexStart;
        bool mirror;
    };
    class SheetSpriteList final : public System::Object
    {
        REDER_CLASS(SheetSpriteList, System::Object);
        void ctor() { items = System::Array<SheetSprite>::New(0); }
        Ref<System::Array<SheetSprite>> items;
    };

    // The shader's float properties: angle x and y, bend, sheet width; then the extra renderers'
    // offset vector.
    static constexpr const char* kProgressProperty = "_TurnProgress";

    void ctor();
    void Start();
    void BuildMesh();
    // The build without the engine mesh: throws InvalidOperationException for a second entry without
    // cells, a rectangle without exactly two corners or an unknown mode.
    Ref<SheetMeshData> BuildMeshData();
    Ref<System::Array<SheetSprite>> get_Sprites() { return sprites->items; }
    RederEngine::Vector2 MinCorner();
    RederEngine::Vector2 MaxCorner();
    void SetRenderersEnabled(bool enabled);
    void Show(int32_t direction);
    void Hide() { SetRenderersEnabled(false); }
    void SetProgress(float x);
    float get_Progress() { return progress; }
    // The bend term of the turn: -16 x (1 - x)^2 for direction 0, -16 x^2 (1 - x)^2 otherwise.
    static float TurnBend(float x, int32_t direction);
    void ApplySprite(int32_t index, Ref<RederEngine::Sprite> sprite);
    void ApplyUvs();
    void OnDestroy();
    static void InitShaderIds();

    struct Statics
    {
        Ref<System::Array<int32_t>> propertyIds;
        Ref<RederEngine::MaterialPropertyBlock> block;
    };

    Ref<SheetSpriteList> sprites;
    Ref<RederEngine::Renderer> sheetRenderer;
    Ref<RederEngine::MeshFilter> meshFilter;
    Ref<System::Array<float>> columnLines;
    Ref<System::Array<float>> rowLines;
    Ref<System::Array<RederEngine::Material>> materials;
    Ref<System::Array<RederEngine::Vector3>> vertices;
    Ref<System::Array<RederEngine::Vector2>> uvs;
    int32_t turnDirection;
    float progress;
    Ref<System::Array<RederEngine::Renderer>> extraRenderers;
};
