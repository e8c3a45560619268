// The cut-scene: a 5-second WebM clip (VP8 picture, Vorbis sound) of the hero walking over the
// hills to a door, with its English subtitles and the picture of its skip button.
#pragma once
#include "tools/art/ArtFolder.h"

namespace art
{
constexpr int kCutsceneWidth = 192;
constexpr int kCutsceneHeight = 108;
constexpr int kCutsceneFps = 30;
constexpr int kCutsceneFrames = 150;

bool WriteCutscene(ArtFolder& folder);
} // namespace art
