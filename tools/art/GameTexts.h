// The localisation table: every text the menus, HUD, results and world map show, by key, in
// English and German (the second language shows the switch works and needs glyphs beyond ASCII).
#pragma once
#include <string>
#include <vector>
#include "tools/art/ArtFolder.h"

namespace art
{
struct GameText
{
    const char* key;
    const char* english;
    const char* german;
};

const std::vector<GameText>& GameTexts();
// The scriptable Localisation asset "Localisation" of art-media.txt, as the game loads it: one
// language a list of [key, text] entries, English (10, the default) and German (15).
bool WriteGameTexts(ArtFolder& folder);
// The faces that draw them: fonts/ holds Debian's DejaVu Sans and DejaVu Sans Bold.
bool WriteFonts(ArtFolder& folder);
} // namespace art
