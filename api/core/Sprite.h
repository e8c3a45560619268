// RederEngine.Sprite and RederEngine.U2D.SpriteAtlas: the managed classes the engine hands sprites
// and sprite atlases to scripts as.
#pragma once
#include "api/core/Object.h"

namespace RederEngine
{
class Sprite final : public Object
{
    REDER_CLASS(Sprite, Object);
};

namespace U2D
{
class SpriteAtlas final : public Object
{
    REDER_CLASS(SpriteAtlas, Object);
};
} // namespace U2D
} // namespace RederEngine
