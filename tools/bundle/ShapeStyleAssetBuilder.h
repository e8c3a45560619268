// The "shape-style" statement: a shape style's definition and the frame table of its atlas become
// the style NAME, its atlas "NAME Atlas" on an earlier texture, the atlas's material and, with a
// fill texture, the fill material. The game's own definition reader and piece binding do the
// work, so a bundle holds what the game would build.
#pragma once
#include <map>
#include <string>
#include <vector>
#include "tools/bundle/BundleDescription.h"
#include "tools/bundle/ObjectBuilder.h"

class Object;

// False with a message: a definition the reader refuses, a frame table line that is no frame, a
// texture that is not an earlier texture asset, a piece the table lacks, a name already taken.
bool MakeShapeStyleAssets(const BundleAsset& asset, const std::map<std::string, Object*>& shaders, BuildContext& context, std::vector<Object*>& objects,
                          std::string& error);
