// DecorationPieceBuilder: builds a decoration layout under its own object and keeps the pieces it
// made in a list. A rebuild destroys the previous pieces first.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedList.h"

class PlacedSet;

class DecorationPieceBuilder : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DecorationPieceBuilder, RederEngine::MonoBehaviour);

    // Destroys every piece; a builder without a list gets a new empty one.
    void ClearPieces();
    // A PlacementLayout argument is built (its prefab set prepared first); every object the build
    // puts under this one becomes a piece, and a recolourable layout shows its initial palette.
    // Other arguments are only counted.
    virtual void Build(Ref<System::Object> argument);

    template<class T>
    void Rebuild(const Ref<T>& argument)
    {
        ClearPieces();
        Build(argument);
    }

    Ref<System::Collections::Generic::List<RederEngine::Object>> pieces;
    int32_t buildCount;
    Ref<System::Object> lastArgument;
    Ref<PlacedSet> placedSet; // null for a layout of fewer than two palettes
};
