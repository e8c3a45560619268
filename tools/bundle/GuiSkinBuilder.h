// The built-in immediate-mode skin "GameSkin/GameSkin.guiskin" of the default resources: a GUISkin
// scriptable object with its twenty styles over small solid-colour backgrounds, its script asset
// and the backgrounds, at the local IDs of the player's built-in resource table.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Object;

// Local IDs of the skin and its script in the player's built-in resource table.
inline constexpr int64_t kBuiltinSkinLocalID = 11000, kBuiltinSkinScriptLocalID = 12001;

// The objects with their local IDs (script, skin, then the backgrounds); empty when the GUI
// module's classes are missing. False with a message when the skin cannot be made.
bool MakeBuiltinSkin(std::vector<std::pair<Object*, int64_t>>& objects, std::string& error);
