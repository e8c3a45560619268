// The posed characters: the hero and the three creatures, each a set of body-part pictures and a
// pose interchange document whose frames hold every named range one after the other.
#pragma once
#include "tools/art/ArtFolder.h"

namespace art
{
// Writes FOLDER/NAME.xml and its part pictures for every character, and a pose line with the
// character's ranges into the description. False with the folder's error.
bool WritePoseCharacters(ArtFolder& folder);
} // namespace art
