// The "pose" statement: a pose interchange document and the PNG images beside it become a pose
// animation asset, the sheet its elements draw from, the packed texture of that sheet and the
// material drawing it. The game's own document reader and import do the work, so a bundle holds
// exactly what an import in the game would make.
#pragma once
#include <map>
#include <string>
#include <vector>
#include "tools/bundle/BundleDescription.h"
#include "tools/bundle/ObjectBuilder.h"

class Object;

// Adds "NAME Texture", "NAME Material", "NAME Sheet" and NAME to context.assets and objects.
// False with a message (a document the reader refuses, an image name that is not a plain file
// name, an image that cannot be read, a sheet too large, a name already taken).
bool MakePoseAssets(const BundleAsset& asset, const std::map<std::string, Object*>& shaders, BuildContext& context, std::vector<Object*>& objects,
                    std::string& error);
