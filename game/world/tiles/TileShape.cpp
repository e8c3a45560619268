#include "game/world/tiles/TileShape.h"

#include "game/world/tiles/GridPoint.h"

int32_t TileShape::Bit(Ref<GridPoint> p)
{
    return (1 << (p->x + 3 * p->y)) & 0xFFFF;
}

int32_t TileShape::Set(Ref<GridPoint> p, bool on)
{
    const int32_t bit = Bit(p);
    SetBits(bit, on);
    return bit;
}

REDER_CLASS_BEGIN(TileShape, "", "TileShape")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(mask);
    REDER_METHOD(get_mask);
    REDER_METHOD_SIGNATURE(FlipVertical, int32_t() const);
    REDER_METHOD(Bit);
    REDER_METHOD(Has);
    REDER_METHOD(Set);
    REDER_METHOD(get_Top);
    REDER_METHOD(set_Top);
    REDER_METHOD(get_Bottom);
    REDER_METHOD(set_Bottom);
    REDER_METHOD(get_Right);
    REDER_METHOD(set_Right);
    REDER_METHOD(get_Left);
    REDER_METHOD(set_Left);
    REDER_METHOD(get_TopRight);
    REDER_METHOD(set_TopRight);
    REDER_METHOD(get_TopLeft);
    REDER_METHOD(set_TopLeft);
    REDER_METHOD(get_BottomRight);
    REDER_METHOD(set_BottomRight);
    REDER_METHOD(get_BottomLeft);
    REDER_METHOD(set_BottomLeft);
REDER_CLASS_END()
