#include <gtest/gtest.h>
#include "engine/core/gles/UniformCacheGLES.h"
#include "engine/core/gles/tests/RecordingApiGLES.h"
#include "engine/core/logging/LogCapture.h"

namespace
{
ValueParameter Param(int32_t type, uint8_t rows, uint8_t cols, int32_t arraySize, int32_t location = 7, uint8_t flags = 0)
{
    ValueParameter p;
    p.nameID = location * 10;
    p.location = location;
    p.arraySize = arraySize;
    p.type = type;
    p.rowCount = rows;
    p.colCount = cols;
    p.flags = flags;
    return p;
}

TEST(UniformCacheGLES, BuildLaysOutWordsInParameterOrderAndFillsThemWithNaN)
{
    ValueParameterArray params;
    params.push_back(Param(kValueParameterFloat, 1, 4, 0, 3));
    params.push_back(Param(kValueParameterFloat, 4, 4, 2, 5));
    params.push_back(Param(2, 1, 1, 1, 9));

    UniformCacheGLES cache;
    dynamic_array<int32_t> locations;
    locations.resize_initialized(10, -5); // stale contents are overwritten, not kept
    BuildUniformCache(cache, params, locations);

    ASSERT_EQ(cache.entries.size(), 3u);
    EXPECT_EQ(cache.entries[0].offset, 0);
    EXPECT_EQ(cache.entries[1].offset, 4);
    EXPECT_EQ(cache.entries[2].offset, 36);
    for (const auto& e : cache.entries)
        EXPECT_EQ(e.stamp, 0u);
    EXPECT_EQ(cache.entries[1].nameID, 50);
    ASSERT_EQ(cache.values.size(), 37u);
    for (uint32_t w : cache.values)
        EXPECT_EQ(w, kUniformCacheUnsetWord);
    ASSERT_EQ(locations.size(), 3u);
    EXPECT_EQ(locations[0], 3);
    EXPECT_EQ(locations[1], 5);
    EXPECT_EQ(locations[2], 9);
}

TEST(UniformCacheGLES, UploadPicksTheGLCallByShapeAndType)
{
    struct Case
    {
        ValueParameter param;
        const char* expected; // null: never uploaded
    };
    const Case cases[] = {
        {Param(kValueParameterFloat, 1, 1, 0), "glUniform1fv 7 1"}, // array size 0 counts as 1
        {Param(kValueParameterUInt, 1, 2, 1), "glUniform2uiv 7 1"},
        {Param(3, 1, 3, 4), "glUniform3iv 7 4"},
        {Param(kValueParameterFloat, 1, 4, 3), "glUniform4fv 7 3"},
        {Param(kValueParameterUInt, 1, 4, 0), "glUniform4uiv 7 1"},
        {Param(1, 1, 1, 0), "glUniform1iv 7 1"},
        {Param(kValueParameterFloat, 4, 4, 2, 7, kValueParameterVectorizedMatrix), "glUniform4fv 7 8"},
        {Param(kValueParameterFloat, 4, 4, 2), "glUniformMatrix4fv 7 2"},
        {Param(kValueParameterFloat, 3, 3, 0), "glUniformMatrix3fv 7 1"},
        {Param(kValueParameterFloat, 3, 3, 2), "glUniformMatrix3fv 7 2"},
        {Param(kValueParameterFloat, 2, 2, 0), nullptr},
        {Param(kValueParameterFloat, 4, 3, 0), nullptr},
        {Param(kValueParameterFloat, 1, 5, 0), nullptr},
    };
    for (const Case& c : cases)
    {
        ValueParameterArray params;
        params.push_back(c.param);
        UniformCacheGLES cache;
        dynamic_array<int32_t> locations;
        BuildUniformCache(cache, params, locations);
        RecordingApiGLES api;
        UploadChangedUniforms(cache, 0, params, locations, api);
        if (c.expected == nullptr)
            EXPECT_TRUE(api.calls.empty()) << api.calls[0];
        else
        {
            ASSERT_EQ(api.calls.size(), 1u) << c.expected;
            EXPECT_EQ(api.calls[0], c.expected);
        }
    }
}

TEST(UniformCacheGLES, UploadsOnlyEntriesStampedSinceTheVariantsLastUpload)
{
    ValueParameterArray params;
    params.push_back(Param(kValueParameterFloat, 1, 4, 0, 1));
    params.push_back(Param(kValueParameterFloat, 1, 4, 0, 2));
    params.push_back(Param(kValueParameterFloat, 1, 4, 0, 3));
    UniformCacheGLES cache;
    dynamic_array<int32_t> locations;
    BuildUniformCache(cache, params, locations);
    cache.entries[0].stamp = 41; // one below: already uploaded
    cache.entries[1].stamp = 42; // equal: changed in the batch that ended the last upload
    cache.entries[2].stamp = 0xFFFFFFFFu; // compared unsigned

    // The variant's own locations are used, not the parameters'.
    dynamic_array<int32_t> variantLocations;
    variantLocations.push_back(11);
    variantLocations.push_back(12);
    variantLocations.push_back(13);
    RecordingApiGLES api;
    UploadChangedUniforms(cache, 42, params, variantLocations, api);
    ASSERT_EQ(api.calls.size(), 2u);
    EXPECT_EQ(api.calls[0], "glUniform4fv 12 1");
    EXPECT_EQ(api.calls[1], "glUniform4fv 13 1");
    EXPECT_EQ(api.data[0], cache.values.data() + 4);
    EXPECT_EQ(api.data[1], cache.values.data() + 8);
}

TEST(UniformCacheGLES, UniformsBeyondInt32WordOffsetsAreRefusedAndNeverUploaded)
{
    ValueParameterArray params;
    params.push_back(Param(kValueParameterFloat, 1, 4, 0));
    params.push_back(Param(kValueParameterFloat, 4, 4, INT32_MAX));
    UniformCacheGLES cache;
    dynamic_array<int32_t> locations;
    LogCapture capture;
    BuildUniformCache(cache, params, locations);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(cache.entries.empty());
    EXPECT_TRUE(cache.values.empty());
    RecordingApiGLES api;
    UploadChangedUniforms(cache, 0, params, locations, api);
    EXPECT_TRUE(api.calls.empty());
}
}
