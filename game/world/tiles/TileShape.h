// TileShape: a sheet tile's 3x3 connection mask within one terrain. Bit c + 3r is column c (0 left)
// of row r (0 top): 0 top-left, 1 top, 2 top-right, 3 left, 4 centre, 5 right, 6 bottom-left,
// 7 bottom, 8 bottom-right. A set bit joins the neighbour that way; mask 0 means "not in the terrain".
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"

class GridPoint;

class TileShape final : public System::Object
{
    REDER_CLASS(TileShape, System::Object);
    static constexpr int32_t kTopLeft = 1 << 0, kTop = 1 << 1, kTopRight = 1 << 2, kLeft = 1 << 3, kCentre = 1 << 4, kRight = 1 << 5,
                             kBottomLeft = 1 << 6, kBottom = 1 << 7, kBottomRight = 1 << 8;

    void ctor() { mask = 0; }
    int32_t get_mask() const { return mask; }
    // Top and bottom rows exchanged; bits above 8 dropped.
    int32_t FlipVertical() const { return FlipVertical(mask); }
    static int32_t FlipVertical(int32_t bits) { return ((bits & 0x7) << 6) | (bits & 0x38) | ((bits >> 6) & 0x7); }
    static int32_t Bit(Ref<GridPoint> p);
    bool Has(Ref<GridPoint> p) const { return (mask & Bit(p)) != 0; }
    int32_t Set(Ref<GridPoint> p, bool on);

    bool get_Top() const { return (mask & kTop) != 0; }
    void set_Top(bool on) { SetBits(kTop, on); }
    bool get_Bottom() const { return (mask & kBottom) != 0; }
    void set_Bottom(bool on) { SetBits(kBottom, on); }
    bool get_Right() const { return (mask & kRight) != 0; }
    void set_Right(bool on) { SetBits(kRight, on); }
    bool get_Left() const { return (mask & kLeft) != 0; }
    void set_Left(bool on) { SetBits(kLeft, on); }
    bool get_TopRight() const { return (mask & kTopRight) != 0; }
    void set_TopRight(bool on) { SetBits(kTopRight, on); }
    bool get_TopLeft() const { return (mask & kTopLeft) != 0; }
    void set_TopLeft(bool on) { SetBits(kTopLeft, on); }
    bool get_BottomRight() const { return (mask & kBottomRight) != 0; }
    void set_BottomRight(bool on) { SetBits(kBottomRight, on); }
    bool get_BottomLeft() const { return (mask & kBottomLeft) != 0; }
    void set_BottomLeft(bool on) { SetBits(kBottomLeft, on); }

    int32_t mask;

private:
    void SetBits(int32_t bits, bool on) { mask = on ? (mask | bits) : (mask & ~bits); }
};
