// A piece template as the game's content makes it: a body with its follower, touch and piece
// components, and a child drawn by a pose renderer whose player sets its colour.
#pragma once
#include "game/world/pieces/PooledPiece.h"

namespace CharacterTests
{
// Inactive, as templates are kept; the renderer child sits at local z `depth`.
Ref<PooledPiece> MakePiecePrefab(float depth);
} // namespace CharacterTests
