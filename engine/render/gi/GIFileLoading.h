// Reading the GI files of the systems and probe sets a scene lists and staging the complete
// records under the scene's load identifier. Runs on the scene-loading thread.
#pragma once
#include <cstdint>
#include <string_view>
#include "engine/core/hash/Hash128.h"

class GIDataRegistry;
class Hash128Set;
struct RadiosityData;

// The six system files ("iws", "vis", "rsc", "rgb", "ecm", "caw") into the record's members;
// every one is attempted, true only when all six were read.
bool ReadSystemFiles(std::string_view folder, const Hash128& hash, RadiosityData& record);
// In ascending hash order; a record whose files were not all read is released, never staged.
void StageSceneSystems(GIDataRegistry& registry, int32_t loadID, std::string_view folder, const Hash128Set& hashes);
void StageSceneProbeSets(GIDataRegistry& registry, int32_t loadID, std::string_view folder, const Hash128Set& hashes);
