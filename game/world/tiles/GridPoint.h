// GridPoint: the integer point of tile grids, a cell (x the column, y the row from the bottom) or a
// size (x columns, y rows). A reference type: holders that must not see later changes copy it.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ClassRegistration.h"

class GridPoint final : public System::Object
{
    REDER_CLASS(GridPoint, System::Object);

    void ctor() { x = y = 0; }
    void ctor(int32_t column, int32_t row)
    {
        x = column;
        y = row;
    }
    void ctor(Ref<GridPoint> other)
    {
        x = other->x;
        y = other->y;
    }
    int32_t Area() const { return x * y; }
    Ref<System::String> ToString() override;
    RederEngine::Vector2 ToVector2() const { return {float(x), float(y)}; }
    bool SameAs(const Ref<GridPoint>& other) const { return other.Get() != nullptr && other->x == x && other->y == y; }

    static Ref<GridPoint> op_Addition(Ref<GridPoint> a, Ref<GridPoint> b);
    static Ref<GridPoint> op_UnaryNegation(Ref<GridPoint> a);
    static Ref<GridPoint> op_Subtraction(Ref<GridPoint> a, Ref<GridPoint> b);
    // Each field times f, truncated toward zero.
    static Ref<GridPoint> op_Multiply(Ref<GridPoint> a, float f);
    static Ref<GridPoint> op_Multiply(Ref<GridPoint> a, int32_t k);

    int32_t y;
    int32_t x;
};

inline Ref<GridPoint> operator+(const Ref<GridPoint>& a, const Ref<GridPoint>& b) { return GridPoint::op_Addition(a, b); }
inline Ref<GridPoint> operator-(const Ref<GridPoint>& a, const Ref<GridPoint>& b) { return GridPoint::op_Subtraction(a, b); }
