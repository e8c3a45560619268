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
// text/localisation.tsv: a header line "key", "English (10)", "German (15)" (the language ids),
// then one line a key, tab-separated.
bool WriteGameTexts(ArtFolder& folder);
// The faces that draw them: fonts/ holds Debian's DejaVu Sans and DejaVu Sans Bold.
bool WriteFonts(ArtFolder& folder);
} // namespace art
