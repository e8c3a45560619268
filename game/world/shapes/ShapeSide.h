// The side of a shape a segment faces, and the shape's pieces.
#pragma once
#include "game/characters/rig/FrameAtlas.h"

// The side of the shape a segment faces, for outlines traced clockwise.
struct ShapeSide
{
    enum : int32_t
    {
        kTop = 0,
        kBottom = 1,
        kLeft = 2,
        kRight = 3,
    };
    static bool IsHorizontal(int32_t side) { return side < 2; }
    static bool IsVertical(int32_t side) { return side > 1; }
    static bool IsTopOrRight(int32_t side) { return side == kTop || side == kRight; }
    static bool IsBottomOrLeft(int32_t side) { return !IsTopOrRight(side); }
};

class PieceEntry final : public System::Object
{
    REDER_CLASS(PieceEntry, System::Object);
    void ctor() {}
    void ctor(Ref<System::String> pieceName) { name = pieceName; }
    // The atlas's frame of the piece's name; none when the atlas lacks it.
    void Resolve(Ref<FrameAtlas> atlas);

    Ref<AtlasFrame> region;
    Ref<System::String> name;
};

class PieceList final : public System::Object
{
    REDER_CLASS(PieceList, System::Object);
    // One draw from the engine's generator, even for one piece; an empty list is an index error.
    Ref<PieceEntry> PickRandom();
    int32_t get_Count() const { return pieces ? pieces->get_Length() : 0; }

    Ref<System::Array<PieceEntry>> pieces;
};
