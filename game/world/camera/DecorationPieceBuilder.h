// DecorationPieceBuilder: the level's decoration loader. It builds a decoration layout under a
// static-bodied root below its own object and keeps what it made in a list; a rebuild destroys
// the previous pieces first. A builder placed with a layout builds it when the level starts.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedList.h"

class PlacedSet;
class PlacementLayout;

class DecorationPieceBuilder : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DecorationPieceBuilder, RederEngine::MonoBehaviour);
    static constexpr const char* kRootName = "Decoration";

    void Start();

    // Destroys every piece; a builder without a list gets a new empty one.
    void ClearPieces();
    // A PlacementLayout argument is built (its prefab set prepared first) under a new root with a
    // static 2D body, which becomes the piece; a recolourable layout shows its initial palette.
    // Other arguments are only counted.
    virtual void Build(Ref<System::Object> argument);

    template<class T>
    void Rebuild(const Ref<T>& argument)
    {
        ClearPieces();
        Build(argument);
    }

    // The level's stored decoration, built at start.
    Ref<PlacementLayout> layout;
    Ref<System::Collections::Generic::List<RederEngine::Object>> pieces;
    int32_t buildCount;
    Ref<System::Object> lastArgument;
    Ref<PlacedSet> placedSet; // null for a layout of fewer than two palettes
};
