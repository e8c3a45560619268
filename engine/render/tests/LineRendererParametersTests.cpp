#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include "engine/render/lines/LineParameters.h"

TEST(LineRendererParametersTests, DefaultsAreOneWideWhiteOpaqueWithHalfShadowBias)
{
    LineParameters params;
    EXPECT_EQ(params.widthMultiplier, 1.0f);
    ASSERT_EQ(params.widthCurve.GetKeyCount(), 1);
    EXPECT_EQ(params.widthCurve.GetKey(0).value, 1.0f);
    EXPECT_EQ(params.colorGradient.GetColorKeyCount(), 2);
    EXPECT_EQ(params.colorGradient.GetAlphaKeyCount(), 2);
    const ColorRGBAf c = params.colorGradient.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(c.r + c.g + c.b + c.a, 4.0f);
    EXPECT_EQ(params.shadowBias, 0.5f);
    EXPECT_EQ(params.refCount.load(), 1);
}

TEST(LineRendererParametersTests, ValidateClampsRoundingAndZeroesBadFloats)
{
    struct Case { int32_t corners; float multiplier; float bias; int32_t expectCorners; float expectMultiplier; float expectBias; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {200, 2.0f, 0.3f, 90, 2.0f, 0.3f},
        {-5, -1.0f, -0.1f, 0, 0.0f, 0.0f},
        {4, nan, nan, 4, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        LineParameters params;
        params.numCornerVertices = c.corners;
        params.numCapVertices = c.corners;
        params.widthMultiplier = c.multiplier;
        params.shadowBias = c.bias;
        params.Validate();
        EXPECT_EQ(params.numCornerVertices, c.expectCorners);
        EXPECT_EQ(params.numCapVertices, c.expectCorners);
        EXPECT_EQ(params.widthMultiplier, c.expectMultiplier);
        EXPECT_EQ(params.shadowBias, c.expectBias);
    }
}

TEST(LineRendererParametersTests, OldWidthsBecomeMultiplierAndTwoKeys)
{
    struct Case { float start, end, multiplier, key0, key1; };
    const Case cases[] = {{0.2f, 0.1f, 1.0f, 0.2f, 0.1f}, {4.0f, 2.0f, 4.0f, 1.0f, 0.5f}, {1.0f, 3.0f, 3.0f, 1.0f / 3.0f, 1.0f}};
    for (const Case& c : cases)
    {
        LineParameters params;
        params.ConvertOldWidths(c.start, c.end);
        EXPECT_FLOAT_EQ(params.widthMultiplier, c.multiplier);
        ASSERT_EQ(params.widthCurve.GetKeyCount(), 2);
        EXPECT_EQ(params.widthCurve.GetKey(0).time, 0.0f);
        EXPECT_FLOAT_EQ(params.widthCurve.GetKey(0).value, c.key0);
        EXPECT_EQ(params.widthCurve.GetKey(1).time, 1.0f);
        EXPECT_FLOAT_EQ(params.widthCurve.GetKey(1).value, c.key1);
    }
}

TEST(LineRendererParametersTests, OldColorsBecomeTwoKeysOfBytesOver255)
{
    LineParameters params;
    params.ConvertOldColors(StoredColorRGBA32{ColorRGBA32(255, 0, 0, 51).GetUInt32()}, StoredColorRGBA32{ColorRGBA32(0, 0, 255, 255).GetUInt32()});
    const ColorRGBAf start = params.colorGradient.Evaluate(0.0f), end = params.colorGradient.Evaluate(1.0f);
    EXPECT_NEAR(start.r, 1.0f, 1e-4f);
    EXPECT_NEAR(start.a, 0.2f, 1e-4f);
    EXPECT_NEAR(end.b, 1.0f, 1e-4f);
    EXPECT_NEAR(end.r, 0.0f, 1e-4f);
}

namespace
{
// Reads stored fields by name, as a type-tree read of another version does: missing fields keep
// their values; curves and gradients are left alone.
struct NamedFieldReader
{
    static constexpr bool kIsReading = true;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = false;
    static constexpr bool kIsBuildingTypeTree = false;
    std::map<std::string, double> fields;
    int32_t storedVersion = 3;

    uint32_t GetFlags() const { return 0; }
    void SetVersion(int32_t) {}
    bool IsVersionSmallerOrEqual(int32_t version) const { return storedVersion <= version; }
    void Align() {}
    template<class T>
    void Transfer(T& value, const char* name, uint32_t = 0)
    {
        auto it = fields.find(name);
        if constexpr (std::is_arithmetic_v<T>)
        {
            if (it != fields.end())
                value = T(it->second);
        }
        else if constexpr (std::is_same_v<T, StoredColorRGBA32>)
        {
            if (it != fields.end())
                value.rgba = uint32_t(it->second);
        }
    }
};
}

TEST(LineRendererParametersTests, OlderVersionsConvertWidthsColoursAndShadowBias)
{
    NamedFieldReader v1;
    v1.storedVersion = 1;
    v1.fields = {{"startWidth", 4.0}, {"endWidth", 2.0}, {"m_StartColor", double(ColorRGBA32(0, 255, 0, 255).GetUInt32())}, {"shadowBias", 0.75}};
    LineParameters params;
    params.Transfer(v1);
    EXPECT_EQ(params.widthMultiplier, 4.0f);
    ASSERT_EQ(params.widthCurve.GetKeyCount(), 2);
    EXPECT_EQ(params.widthCurve.GetKey(1).value, 0.5f);
    EXPECT_NEAR(params.colorGradient.Evaluate(0.0f).g, 1.0f, 1e-4f);
    EXPECT_NEAR(params.colorGradient.Evaluate(1.0f).a, 0.0f, 1e-4f); // a missing end colour reads 0
    EXPECT_EQ(params.shadowBias, 0.0f);

    for (int32_t version : {2, 3})
    {
        NamedFieldReader reader;
        reader.storedVersion = version;
        reader.fields = {{"shadowBias", 0.75}, {"numCornerVertices", 7}};
        LineParameters read;
        read.Transfer(reader);
        EXPECT_EQ(read.numCornerVertices, 7);
        EXPECT_EQ(read.shadowBias, version == 2 ? 0.0f : 0.75f) << version;
        EXPECT_EQ(read.widthCurve.GetKeyCount(), 1);
    }
}

TEST(LineRendererParametersTests, UnshareCopiesOnlyWhileAnotherHolderExists)
{
    LineParameters* owned = LineParameters::Create(kMemDefault);
    EXPECT_EQ(LineParameters::Unshare(owned), owned);

    owned->AddRef(); // a geometry job in flight
    LineParameters* jobView = owned;
    LineParameters* copy = LineParameters::Unshare(owned);
    ASSERT_NE(copy, jobView);
    copy->widthMultiplier = 3.0f;
    copy->widthCurve.GetKey(0).value = 0.25f;
    EXPECT_EQ(jobView->widthMultiplier, 1.0f);
    EXPECT_EQ(jobView->widthCurve.GetKey(0).value, 1.0f);
    EXPECT_EQ(jobView->refCount.load(), 1);
    EXPECT_EQ(copy->refCount.load(), 1);
    jobView->Release();
    copy->Release();
}

TEST(LineRendererParametersTests, WidthSettersDivideByTheMultiplierAndAddMissingKeys)
{
    LineParameters params;
    params.widthMultiplier = 2.0f;
    params.SetEndWidth(3.0f); // one key: a key at time 1 is added
    ASSERT_EQ(params.widthCurve.GetKeyCount(), 2);
    EXPECT_EQ(params.widthCurve.GetKey(1).value, 1.5f);
    params.SetStartWidth(1.0f);
    EXPECT_EQ(params.widthCurve.GetKey(0).value, 0.5f);

    params.widthCurve.RemoveKeys(0, 2);
    params.SetStartWidth(4.0f);
    ASSERT_EQ(params.widthCurve.GetKeyCount(), 1);
    EXPECT_EQ(params.widthCurve.GetKey(0).time, 0.0f);
    EXPECT_EQ(params.widthCurve.GetKey(0).value, 2.0f);

    params.widthMultiplier = 0.0f;
    params.SetStartWidth(5.0f);
    params.SetEndWidth(5.0f);
    ASSERT_EQ(params.widthCurve.GetKeyCount(), 1);
    EXPECT_TRUE(std::isfinite(params.widthCurve.GetKey(0).value));
}
