#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/math/SphericalHarmonicsL2.h"

namespace
{
const int kSHC = 6;

TEST(SphericalHarmonics, DirectionalLightFromAbove)
{
    SphericalHarmonicsL2 sh;
    sh.AddDirectionalLight(Vector3f(0, 1, 0), ColorRGBAf(1, 1, 1, 0));
    const float scale = 2.956793f;
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(sh.Get(c, 0), 0.0795775f * scale, 1e-6f);
        EXPECT_NEAR(sh.Get(c, 1), 0.1591549f * scale, 1e-6f);
        EXPECT_NEAR(sh.Get(c, 6), -0.0746039f / 3.0f * scale, 1e-6f);
        EXPECT_NEAR(sh.Get(c, 8), -0.0746039f * scale, 1e-6f);
        for (int k : {2, 3, 4, 5, 7})
            EXPECT_NEAR(sh.Get(c, k), 0.0f, 1e-7f) << k;
    }

    // Channels scale independently and accumulate.
    SphericalHarmonicsL2 red;
    red.AddDirectionalLight(Vector3f(0, 1, 0), ColorRGBAf(2, 0, 0, 1));
    red.AddAmbient(ColorRGBAf(0.5f, 0.25f, 0, 0));
    EXPECT_FLOAT_EQ(red.Get(0, 1), 2.0f * sh.Get(0, 1));
    EXPECT_EQ(red.Get(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(red.Get(0, 0), 2.0f * sh.Get(0, 0) + 0.5f);
    EXPECT_EQ(red.Get(1, 0), 0.25f);

    SphericalHarmonicsL2 sum = sh;
    sum.AddWeighted(sh, -1.0f);
    EXPECT_EQ(sum, SphericalHarmonicsL2());
}

TEST(SphericalHarmonics, ShaderConstants)
{
    SphericalHarmonicsL2 sh;
    Vector4f out[7];
    sh.GetShaderConstants(out);
    for (int i = 0; i < kSHC; ++i)
        EXPECT_EQ(out[i], Vector4f(0, 0, 0, 0));
    EXPECT_EQ(out[kSHC], Vector4f(0, 0, 0, 1));

    for (int i = 0; i < 27; ++i)
        sh.sh[i] = float(i + 1);
    sh.GetShaderConstants(out);
    EXPECT_EQ(out[1], Vector4f(13, 11, 12, 10 - 16)); // green: coefficients 9…17
    EXPECT_EQ(out[5], Vector4f(23, 24, 3 * 25, 26));
    EXPECT_EQ(out[kSHC], Vector4f(9, 18, 27, 1));
}

// Test double of a material property sheet's vector properties.
struct SheetDouble
{
    std::vector<int32_t> names;
    std::vector<uint32_t> descs;
    std::vector<uint8_t> values;

    void AddVector(int32_t name, const Vector4f& v)
    {
        names.push_back(name);
        descs.push_back(static_cast<uint32_t>(values.size()) | (1u << 20));
        values.resize(values.size() + sizeof(Vector4f));
        std::memcpy(values.data() + values.size() - sizeof(Vector4f), &v, sizeof(Vector4f));
    }
    ShaderPropertySheetVectors View() const
    {
        return ShaderPropertySheetVectors{0, int32_t(names.size()), names.data(), descs.data(), values.data(), values.size()};
    }
};

int32_t BuiltinVector(int index) { return int32_t(0x40000000u | uint32_t(index)); }

TEST(SphericalHarmonics, ConstantsFromPropertySheet)
{
    Vector4f out[7];
    GetSHConstantsFromPropertySheet(out, nullptr);
    EXPECT_EQ(out[kSHC], Vector4f(0, 0, 0, 1));

    SheetDouble sheet;
    sheet.AddVector(12345, Vector4f(9, 9, 9, 9));             // an ordinary property
    sheet.AddVector(BuiltinVector(75), Vector4f(8, 8, 8, 8)); // a built-in past the SH range
    sheet.AddVector(-1, Vector4f(7, 7, 7, 7));
    ShaderPropertySheetVectors view = sheet.View();
    GetSHConstantsFromPropertySheet(out, &view);
    for (int i = 0; i < kSHC; ++i)
        EXPECT_EQ(out[i], Vector4f(0, 0, 0, 0));
    EXPECT_EQ(out[kSHC], Vector4f(0, 0, 0, 1));

    sheet.AddVector(BuiltinVector(74), Vector4f(1, 2, 3, 4));
    sheet.AddVector(BuiltinVector(68), Vector4f(5, 6, 7, 8));
    view = sheet.View();
    GetSHConstantsFromPropertySheet(out, &view);
    EXPECT_EQ(out[0], Vector4f(5, 6, 7, 8));
    EXPECT_EQ(out[1], Vector4f(0, 0, 0, 0));
    EXPECT_EQ(out[kSHC], Vector4f(1, 2, 3, 4));
}

TEST(SphericalHarmonics, PropertyOutsideTheSheetValuesIsRefused)
{
    SheetDouble sheet;
    sheet.AddVector(BuiltinVector(70), Vector4f(1, 2, 3, 4));
    sheet.descs[0] = 0xFFFFFu; // offset far past the values
    ShaderPropertySheetVectors view = sheet.View();
    LogCapture capture;
    Vector4f out[7];
    GetSHConstantsFromPropertySheet(out, &view);
    EXPECT_EQ(out[2], Vector4f(0, 0, 0, 0));
    EXPECT_EQ(capture.Count(), 1u);
}
} // namespace
