// Objects of a fuzz run: every live object is destroyed after each input, GameObjects as a scene
// unload destroys them (roots with their subtrees first), so one input's objects never reach
// the next.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>
#include "engine/core/containers/DynamicArray.h"

class Object;
class SerializedFileBuilder;

void DestroyAllObjects();
// The objects alive now (the harness's own set-up) are never destroyed by DestroyAllObjects.
void KeepCurrentObjects();
// A small scene of our own objects: a root GameObject with a child, their Transforms and a
// TagManager, with the local IDs first to first + 4 (the root GameObject first).
std::vector<std::pair<Object*, int64_t>> CreateSeedScene(int64_t first);
// Writes the objects (references by their local IDs), then destroys every live object.
void AddSeedObjects(SerializedFileBuilder& builder, const std::vector<std::pair<Object*, int64_t>>& objects);
// A seed of one stored object: the kind byte the harness reads first, then the object's binary form.
void WriteObjectFuzzSeed(const char* name, uint8_t kind, Object& object);
