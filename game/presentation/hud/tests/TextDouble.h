// The engine's side of fonts and text meshes for game tests on the scene double: a font answers
// the glyph advances, default size, line height and dynamic flag a test gives it, and a text mesh
// keeps its text, font and font size.
#pragma once
#include <map>
#include "api/text/Font.h"

namespace GameTests
{
struct FontFacts
{
    bool dynamic = false;
    int32_t fontSize = 16;
    int32_t lineHeight = 20;
    // Characters without an advance are missing from the font.
    std::map<char16_t, float> advances;
};

// Enters the calls; once, before any of them is first used.
void InstallTextDouble();
// A font of the scene that answers these facts.
Ref<RederEngine::Font> MakeFont(const FontFacts& facts);
// The text mesh shows its text in this font (scripts cannot set a mesh's font).
void SetMeshFont(const Ref<RederEngine::Object>& mesh, const Ref<RederEngine::Font>& font);
void ResetTextDouble();
} // namespace GameTests
