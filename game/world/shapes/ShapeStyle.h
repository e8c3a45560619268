// ShapeStyle: the look of a generated shape. For each side an outline segment can face (ShapeSide)
// a SideDefinition holds three lists of interchangeable atlas pieces (start caps, bodies, end
// caps); the style adds the edge width and alignment, the side offsets and the fill material.
// Styles come from a ShapeStyleDefinition read from XML, then bind their pieces to an atlas by name.
#pragma once
#include "api/core/Material.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/rig/FrameAtlas.h"
#include "game/world/shapes/ShapeSide.h"

class SideDefinition final : public System::Object
{
    REDER_CLASS(SideDefinition, System::Object);
    enum : int32_t
    {
        kStartCaps = 0,
        kBodies = 1,
        kEndCaps = 2,
    };
    void ctor();

    Ref<System::Array<PieceList>> pieceLists;
};

// Entry j: the number of pieces of piece list j.
class SideCounts final : public System::Object
{
    REDER_CLASS(SideCounts, System::Object);
    void ctor() { variantCounts = System::Array<int32_t>::New(3); }
    int32_t get_Item(int32_t index) { return (*variantCounts)[index]; }
    void set_Item(int32_t index, int32_t value) { (*variantCounts)[index] = value; }

    Ref<System::Array<int32_t>> variantCounts;
};

class ShapeStyleDefinition final : public System::Object
{
    REDER_CLASS(ShapeStyleDefinition, System::Object);
    // More pieces in one list than any style draws from is a damaged document.
    static constexpr int32_t kMaxPieces = 1024;

    void ctor() { sideCounts = New<System::Collections::Generic::List<SideCounts>>(); }
    // The document's <ShapeStyleDefinition> root with a <name> and <sideCounts> holding
    // <SideCounts> elements, each a <variantCounts> list of <int> entries (0 to kMaxPieces). Text
    // that is not such a document is logged and gives null.
    static Ref<ShapeStyleDefinition> Load(Ref<System::String> text);

    Ref<System::String> name;
    Ref<System::Collections::Generic::List<SideCounts>> sideCounts;
};

class ShapeStyle final : public RederEngine::ScriptableObject
{
    REDER_CLASS(ShapeStyle, RederEngine::ScriptableObject);
    void ctor();
    // Names the asset and makes the side definitions, lists and named pieces of the definition;
    // the pieces stay unresolved.
    void BuildFromDefinition(Ref<ShapeStyleDefinition> definition);
    // Keeps the atlas and binds every piece to its frame.
    void ResolvePieces(Ref<FrameAtlas> source);
    // "NAME_SIDE_LIST_K.png", the key a piece looks for in the atlas.
    static Ref<System::String> PieceName(Ref<System::String> styleName, int32_t side, int32_t list, int32_t index);
    int32_t get_SideCount() const { return sideDefinitions ? sideDefinitions->get_Length() : 0; }

    float leftOffset;
    float bottomOffset;
    float rightOffset;
    float topOffset;
    bool fitCorners;
    bool fillOffByDefault;
    int32_t alignMode;
    float edgeWidth;
    bool buildRuns;
    Ref<System::Array<SideDefinition>> sideDefinitions;
    Ref<FrameAtlas> atlas;
    Ref<RederEngine::Material> fillMaterial;
    float fillScale;
    Ref<RederEngine::Object> profile;
};
