// Bundle archives for the load tests: a serialized file of the bundle fixture packed as the only
// serialized file of a "RederFS" archive, optionally followed by a resource file of pattern bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/bundles/tests/BundleTestSupport.h"

struct BundleArchiveLayout
{
    int blockType = 0;              // compression type of every block
    size_t blockSize = 65536;       // the data stream is cut into blocks of this size
    bool streamed = false;          // blocks carry the streamed flag
    size_t resourceSize = 0;        // bytes of a second, non-serialized file
    std::string fileName = "CAB-test";
};

std::vector<uint8_t> BundleArchive(const dynamic_array<uint8_t>& serializedFile, const BundleArchiveLayout& layout = {});
// The CRC-32 of the archive's uncompressed data stream.
uint32_t BundleDataCrc(const dynamic_array<uint8_t>& serializedFile, const BundleArchiveLayout& layout = {});

// A fixture with synchronous jobs, a caching root inside the scratch folder and the bundle
// module's interface installed.
class BundleLoadTest : public BundleTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A bundle named "level" whose container maps "assets/stone.png" to a texture (path ID 2).
    dynamic_array<uint8_t> SimpleBundleFile(uint32_t runtimeCompatibility = 1, bool streamedScene = false);
    std::string WriteArchive(const char* name, const std::vector<uint8_t>& bytes);
};
