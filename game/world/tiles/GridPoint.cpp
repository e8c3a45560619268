#include "game/world/tiles/GridPoint.h"

#include <string>
#include "engine/scripting/runtime/ManagedText.h"

Ref<System::String> GridPoint::ToString()
{
    return Str(("(" + std::to_string(x) + ", " + std::to_string(y) + ")").c_str());
}

Ref<GridPoint> GridPoint::op_Addition(Ref<GridPoint> a, Ref<GridPoint> b)
{
    return New<GridPoint>(a->x + b->x, a->y + b->y);
}

Ref<GridPoint> GridPoint::op_UnaryNegation(Ref<GridPoint> a)
{
    return New<GridPoint>(-a->x, -a->y);
}

Ref<GridPoint> GridPoint::op_Subtraction(Ref<GridPoint> a, Ref<GridPoint> b)
{
    return New<GridPoint>(a->x - b->x, a->y - b->y);
}

Ref<GridPoint> GridPoint::op_Multiply(Ref<GridPoint> a, float f)
{
    return New<GridPoint>(int32_t(float(a->x) * f), int32_t(float(a->y) * f));
}

Ref<GridPoint> GridPoint::op_Multiply(Ref<GridPoint> a, int32_t k)
{
    return New<GridPoint>(a->x * k, a->y * k);
}

REDER_CLASS_BEGIN(GridPoint, "", "GridPoint")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(y);
    REDER_FIELD(x);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(int32_t, int32_t));
    REDER_CONSTRUCTOR(void(Ref<GridPoint>));
    REDER_METHOD(Area);
    REDER_METHOD(ToString);
    REDER_METHOD(ToVector2);
    REDER_METHOD(op_Addition);
    REDER_METHOD(op_UnaryNegation);
    REDER_METHOD(op_Subtraction);
    REDER_STATIC_METHOD_SIGNATURE(op_Multiply, Ref<GridPoint>(Ref<GridPoint>, float));
    REDER_STATIC_METHOD_SIGNATURE(op_Multiply, Ref<GridPoint>(Ref<GridPoint>, int32_t));
REDER_CLASS_END()
