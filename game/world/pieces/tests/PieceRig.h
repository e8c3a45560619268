// A piece template as the game's content makes it: a body with its follower, touch and piece
// components, and a child drawn by a pose renderer whose player sets its colour.
#pragma once
#include <string>
#include <vector>
#include "game/session/config/GameConfig.h"
#include "game/world/pieces/PooledPiece.h"

namespace CharacterTests
{
// Inactive, as templates are kept; the renderer child sits at local z `depth`.
Ref<PooledPiece> MakePiecePrefab(float depth);
// A configuration whose effect pool has one entry per name, an effect prefab of that name.
Ref<GameConfig> MakeEffectsConfig(const std::vector<std::string>& names);
// The prefab name and x of every active effect under the parent, in child order.
std::vector<std::pair<std::string, float>> EffectsUnder(const Ref<RederEngine::Transform>& parent);
} // namespace CharacterTests
