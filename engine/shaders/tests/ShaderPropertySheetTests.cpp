#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/tests/ShaderTestSupport.h"

namespace
{
int32_t PropertyID(const char* name)
{
    return GetShaderPropertyID(name);
}

float StoredFloat(const ShaderPropertySheet& sheet, int index)
{
    float value;
    std::memcpy(&value, sheet.GetValueAddress(index), 4);
    return value;
}

Vector4f StoredVector(const ShaderPropertySheet& sheet, int index)
{
    Vector4f value;
    std::memcpy(&value, sheet.GetValueAddress(index), 16);
    return value;
}

class FakeTexture : public ShaderTextureSource
{
public:
    uint32_t id = 7;
    int32_t dimension = kTexDim2D;
    bool cannotBeSampled = false;
    uint32_t GetTextureID() const override { return id; }
    uint32_t GetPaddedTextureID() const override { return id + 100; }
    int32_t GetDimension() const override { return dimension; }
    int32_t GetDataWidth() const override { return 64; }
    int32_t GetDataHeight() const override { return 32; }
    int32_t GetDeviceWidth() const override { return 16; }
    int32_t GetDeviceHeight() const override { return 8; }
    float GetTexelSizeX() const override { return 1.0f / 64; }
    float GetTexelSizeY() const override { return 1.0f / 32; }
    int32_t GetUsageMode() const override { return 0; }
    int32_t GetColorSpaceValue() const override { return 0; }
    bool CannotBeSampled() const override { return cannotBeSampled; }
    int32_t GetVRUsage() const override { return 3; }
    int32_t IsBindMS() const override { return 2; }
};

void ExpectVector(const Vector4f& expected, const Vector4f& actual)
{
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.z, actual.z);
    EXPECT_EQ(expected.w, actual.w);
}
} // namespace

TEST(ShaderPropertySheet, ColourValuesAreStoredLinearAndReadBackAsGamma)
{
    LinearColorSpaceScope linear;
    ShaderPropertySheet sheet(kMemShader);
    const struct
    {
        float input;
        float stored;
    } cases[] = {{0.5f, 0.21404114f}, {1.0f, 1.0f}, {2.0f, std::pow(2.0f, 2.2f)}, {0.04f, 0.04f / 12.92f}};
    for (const auto& c : cases)
    {
        sheet.SetFloat(PropertyID("_Colour"), c.input, kShaderPropFlagColor);
        const int index = sheet.FindProperty(PropertyID("_Colour"), kShaderPropFloat);
        EXPECT_NEAR(c.stored, StoredFloat(sheet, index), 1e-6f) << c.input;
    }
    sheet.SetFloat(PropertyID("_Colour"), 0.5f);   // the flag sticks
    EXPECT_NEAR(0.21404114f, StoredFloat(sheet, 0), 1e-6f);
    EXPECT_NEAR(0.5f, sheet.GetFloat(0), 1e-5f);
    EXPECT_EQ(1, sheet.GetPropertyCount());

    sheet.SetVector(PropertyID("_Tint"), Vector4f(0.5f, 1.0f, 0.0f, 0.5f), kShaderPropFlagColor);
    const int tint = sheet.FindVector(PropertyID("_Tint"));
    const Vector4f stored = StoredVector(sheet, tint);
    EXPECT_NEAR(0.21404114f, stored.x, 1e-6f);
    EXPECT_EQ(0.5f, stored.w);
    sheet.SetVectorComponent(PropertyID("_Tint"), 3, 0.25f, Vector4f(), kShaderPropFlagColor);
    EXPECT_EQ(0.25f, StoredVector(sheet, tint).w);

    float negative = -1.0f;
    sheet.SetFloat(PropertyID("_Negative"), 0.0f, kShaderPropFlagColor);
    std::memcpy(const_cast<uint8_t*>(sheet.GetValueAddress(sheet.FindProperty(PropertyID("_Negative"), 0))), &negative, 4);
    EXPECT_EQ(0.0f, sheet.GetFloat(sheet.FindProperty(PropertyID("_Negative"), 0)));

    SetShaderTestColorSpace(0);
    sheet.SetFloat(PropertyID("_Gamma"), 0.5f, kShaderPropFlagColor);
    EXPECT_EQ(0.5f, StoredFloat(sheet, sheet.FindProperty(PropertyID("_Gamma"), 0)));
}

TEST(ShaderPropertySheet, ArraysAreCappedAndNeverGrow)
{
    ShaderPropertySheet sheet(kMemShader);
    LogCapture capture;
    std::vector<float> values(2000, 1.0f);
    const int index = sheet.SetArray(PropertyID("_Big"), kShaderPropFloat, values.data(), 2000);
    EXPECT_EQ(1023, sheet.GetElementCount(index));
    EXPECT_TRUE(capture.HasMessage("Property (_Big) exceeds maximum allowed array size (2000). Cap to (1023)."));

    std::vector<Vector4f> eight(8, Vector4f(1, 2, 3, 4));
    const int small = sheet.SetArray(PropertyID("_Eight"), kShaderPropVector, eight.data(), 8);
    std::vector<Vector4f> ten(10, Vector4f(5, 6, 7, 8));
    EXPECT_EQ(small, sheet.SetArray(PropertyID("_Eight"), kShaderPropVector, ten.data(), 10));
    EXPECT_TRUE(capture.HasMessage("Property (_Eight) exceeds previous array size (10 vs 8). Cap to previous size."));
    EXPECT_EQ(8, sheet.GetElementCount(small));
    ExpectVector(Vector4f(5, 6, 7, 8), StoredVector(sheet, small));
    sheet.SetArray(PropertyID("_Eight"), kShaderPropVector, nullptr, 3);
    ExpectVector(Vector4f(0, 0, 0, 0), StoredVector(sheet, small));
    EXPECT_EQ(-1, sheet.SetArray(PropertyID("_None"), kShaderPropFloat, nullptr, 0));
}

TEST(ShaderPropertySheet, AddsThatWouldOverflowTheDescriptorAreRefused)
{
    ShaderPropertySheet sheet(kMemShader);
    LogCapture capture;
    EXPECT_EQ(-1, sheet.AddProperty(PropertyID("_TooMany"), kShaderPropFloat, 1024));
    // 1023 matrices of 64 bytes each reach past 20 bits after 17 arrays.
    int refusedAt = -1;
    for (int i = 0; i < 20 && refusedAt < 0; ++i)
    {
        if (sheet.AddProperty(PropertyID(("_M" + std::to_string(i)).c_str()), kShaderPropMatrix, 1023) < 0)
            refusedAt = i;
    }
    EXPECT_EQ(17, refusedAt);
    for (int i = 0; i < sheet.GetPropertyCount(); ++i)
        EXPECT_EQ(1023, sheet.GetElementCount(i));
    EXPECT_EQ(2u, capture.Count());
}

TEST(ShaderPropertySheet, HashesAndTheFlattenedFormRoundTrip)
{
    ShaderPropertySheet empty(kMemShader);
    EXPECT_EQ(-1, empty.FindProperty(PropertyID("_A"), kShaderPropFloat));
    EXPECT_EQ(0u, empty.ComputeHash());
    EXPECT_EQ(0u, empty.GetLayoutHash());
    EXPECT_EQ(32u, empty.GetFlattenedSize());

    ShaderPropertySheet first(kMemShader), second(kMemShader);
    first.SetFloat(PropertyID("_A"), 1.0f);
    first.SetFloat(PropertyID("_B"), 2.0f);
    second.SetFloat(PropertyID("_B"), 2.0f);
    second.SetFloat(PropertyID("_A"), 1.0f);
    EXPECT_NE(first.ComputeHash(), second.ComputeHash());
    ShaderPropertySheet copy(kMemShader, first);
    EXPECT_EQ(first.ComputeHash(), copy.ComputeHash());

    first.SetMatrix(PropertyID("_M"), Matrix4x4f());
    first.SetVector(PropertyID("_V"), Vector4f(1, 2, 3, 4), kShaderPropFlagColor);
    first.SetBuffer(PropertyID("_Buf"), 9);
    first.SetTexture(PropertyID("_Tex"), 5, kTexDim2D, 0);
    first.ComputeHash();
    std::vector<uint32_t> block(first.GetFlattenedSize() / 4);
    first.WriteFlattened(block.data());
    ShaderPropertySheet read(kMemShader);
    ASSERT_TRUE(read.ReadFlattened(block.data(), block.size() * 4));
    EXPECT_EQ(0, std::memcmp(first.GetKindBegin(), read.GetKindBegin(), 24));
    for (int i = 0; i < first.GetPropertyCount(); ++i)
    {
        EXPECT_EQ(first.GetName(i), read.GetName(i));
        EXPECT_EQ(first.GetDescriptor(i), read.GetDescriptor(i));
    }
    ASSERT_EQ(first.GetValueBytes(), read.GetValueBytes());
    EXPECT_EQ(0, std::memcmp(first.GetValues(), read.GetValues(), first.GetValueBytes()));
    EXPECT_EQ(first.GetValuesHash(), read.GetValuesHash());
    EXPECT_EQ(first.GetLayoutHash(), read.GetLayoutHash());
    // A view grows into storage of its own without touching the block.
    const std::vector<uint32_t> before = block;
    read.SetFloat(PropertyID("_New"), 3.0f);
    EXPECT_EQ(before, block);

    LogCapture capture;
    block[5] = 1000;   // more properties than the block holds
    EXPECT_FALSE(read.ReadFlattened(block.data(), block.size() * 4));
    EXPECT_EQ(0, read.GetPropertyCount());
    EXPECT_FALSE(read.ReadFlattened(block.data(), 12));
    block = before;
    block[6 + block[5]] += 1;   // the first value one byte off its boundary
    EXPECT_FALSE(read.ReadFlattened(block.data(), block.size() * 4));
    block = before;
    const uint32_t valueBytes = uint32_t(block.size() * 4 - 32 - block[5] * 8);
    block[6 + 2 * block[5] - 1] = valueBytes;   // the texture: no elements, at the very end
    EXPECT_FALSE(read.ReadFlattened(block.data(), block.size() * 4));
    EXPECT_EQ(4u, capture.Count());
}

TEST(ShaderPropertySheet, FlushPendingMergesQueuedAddsIntoTheirKinds)
{
    DynamicPropertySheet sheet(kMemShader);
    sheet.SetFloat(PropertyID("_F0"), 1.0f);
    sheet.SetVector(PropertyID("_V0"), Vector4f(1, 1, 1, 1));
    sheet.SetTexture(PropertyID("_T0"), 1, kTexDim2D, 0);
    const float f1 = 2.0f;
    std::memcpy(sheet.AddDynamic(PropertyID("_F1"), kShaderPropFloat, 0), &f1, 4);
    const Matrix4x4f m;
    std::memcpy(sheet.AddDynamic(PropertyID("_M1"), kShaderPropMatrix, 0), &m, 64);
    const Vector4f v1(7, 7, 7, 7);
    std::memcpy(sheet.AddDynamic(PropertyID("_V1"), kShaderPropVector, kShaderPropFlagColor), &v1, 16);
    EXPECT_EQ(sheet.AddDynamic(PropertyID("_F1"), kShaderPropFloat, 0), sheet.AddDynamic(PropertyID("_F1"), kShaderPropFloat, 0));
    EXPECT_TRUE(sheet.HasDynamicData());
    EXPECT_EQ(1, sheet.FindPending(PropertyID("_M1"), kShaderPropMatrix));
    sheet.FlushPending();
    EXPECT_FALSE(sheet.HasDynamicData());

    const int32_t expectedBegin[6] = {0, 2, 4, 5, 6, 6};
    EXPECT_EQ(0, std::memcmp(expectedBegin, sheet.GetKindBegin(), sizeof(expectedBegin)));
    const char* const expectedNames[] = {"_F0", "_F1", "_V0", "_V1", "_M1", "_T0"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(PropertyID(expectedNames[i]), sheet.GetName(i)) << i;
    EXPECT_EQ(2.0f, sheet.GetFloat(1));
    ExpectVector(v1, StoredVector(sheet, 3));
    EXPECT_NE(0u, sheet.GetDescriptor(3) & kShaderDescColorFlag);

    // The same properties added directly, in the same order, give the same arrays.
    ShaderPropertySheet direct(kMemShader);
    direct.SetFloat(PropertyID("_F0"), 1.0f);
    direct.SetVector(PropertyID("_V0"), Vector4f(1, 1, 1, 1));
    direct.SetTexture(PropertyID("_T0"), 1, kTexDim2D, 0);
    direct.SetFloat(PropertyID("_F1"), 2.0f);
    direct.SetMatrix(PropertyID("_M1"), m);
    direct.SetVector(PropertyID("_V1"), v1);
    direct.SetVectorComponent(PropertyID("_V1"), 3, v1.w, v1, kShaderPropFlagColor);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(direct.GetDescriptor(i), sheet.GetDescriptor(i)) << i;
    EXPECT_EQ(direct.ComputeHash(), sheet.ComputeHash());
    EXPECT_EQ(sheet.FindTextureOffset(PropertyID("_T0")), sheet.FindOrAddTexture({PropertyID("_T0")}));
}

TEST(ShaderPropertySheet, TextureAssignmentsCheckDimensionsAndKeepCompanionsCurrent)
{
    ShaderPropertySheet sheet(kMemShader);
    LogCapture capture;
    ShaderTexturePropertyDesc desc2D{nullptr, kTexDim2D};
    const ShaderTexturePropertyName mainTex{PropertyID("_MainTex")};
    const int offset = sheet.AddTextureProperty(mainTex, &desc2D);
    ExpectVector(Vector4f(1, 1, 0, 0), sheet.GetTextureCompanion(offset, 0));
    ExpectVector(Vector4f(1, 1, 1, 1), sheet.GetTextureCompanion(offset, 1));
    ExpectVector(Vector4f(1, 1, 0, 0), sheet.GetTextureCompanion(offset, 2));
    EXPECT_GE(sheet.FindVector(PropertyID("_MainTex_TexelSize")), 0);
    EXPECT_NE(0u, sheet.GetDescriptor(sheet.FindVector(PropertyID("_MainTex_ST"))) & kShaderDescCompanionFlag);

    FakeTexture cube;
    cube.dimension = kTexDimCube;
    sheet.SetTextureFromObject(mainTex, &cube);
    EXPECT_TRUE(capture.HasMessage("Error assigning cubemap texture to 2D texture property '_MainTex': Dimensions must match"));
    EXPECT_EQ(7, sheet.GetTextureEntryAtOffset(offset).textureID);
    EXPECT_EQ(3, sheet.GetTextureEntryAtOffset(offset).bindingVariant);
    EXPECT_EQ(0, sheet.GetTextureEntryAtOffset(offset).multisampled);   // only exactly 1 counts
    ExpectVector(Vector4f(1.0f / 64, 1.0f / 32, 16, 8), sheet.GetTextureCompanion(offset, 1));
    sheet.SetTextureFromObjectUnscaled(mainTex, &cube);
    EXPECT_EQ(107, sheet.GetTextureEntryAtOffset(offset).textureID);
    ExpectVector(Vector4f(1.0f / 64, 1.0f / 32, 64, 32), sheet.GetTextureCompanion(offset, 1));
    capture.Clear();

    // A float added later shifts every vector; the relative companion indices still hold.
    sheet.SetFloat(PropertyID("_Later"), 1.0f);
    sheet.SetTextureScaleOffset(mainTex, Vector2f(1.0000005f, 0.9999995f), Vector2f(0.5f, 0.0000001f));
    ExpectVector(Vector4f(1, 1, 0.5f, 0.0000001f), sheet.GetTextureCompanion(offset, 0));
    ExpectVector(Vector4f(1, 1, 0.5f, 0.0000001f), StoredVector(sheet, sheet.FindVector(PropertyID("_MainTex_ST"))));
    sheet.SetTextureScaleOffset(mainTex, Vector2f(1.0000005f, 2.0f), Vector2f(0.0000001f, -0.0000001f));
    ExpectVector(Vector4f(1.0000005f, 2.0f, 0, 0), sheet.GetTextureCompanion(offset, 0));
    sheet.SetTextureScaleOffsetComponent(mainTex, 3, 0.25f);
    ExpectVector(Vector4f(1.0000005f, 2.0f, 0, 0.25f), sheet.GetTextureCompanion(offset, 0));

    const ShaderTexturePropertyName anyTex{PropertyID("_AnyTex")};
    sheet.SetTextureFromObject(anyTex, &cube);
    cube.cannotBeSampled = true;
    sheet.SetTextureFromObject(mainTex, &cube);   // cleared without a message
    EXPECT_EQ(0, sheet.GetTextureEntryAtOffset(offset).textureID);
    EXPECT_EQ(0u, capture.Count());

    // A property made by SetTexture has no companions until an assignment needs them.
    sheet.SetTexture(PropertyID("_Plain"), 4, kTexDim2D, 0);
    EXPECT_EQ(-1, sheet.FindVector(PropertyID("_Plain_ST")));
    sheet.SetTextureByIDWithSize({PropertyID("_Plain")}, 4, 8, 8, 0.125f, 0.125f);
    EXPECT_GE(sheet.FindVector(PropertyID("_Plain_TexelSize")), 0);
    EXPECT_EQ(-1, sheet.FindVector(PropertyID("_Plain_ST")));
}

TEST(ShaderPropertySheet, RemovingAnIDClearsEveryEntryAndCopyingNeedsTheSource)
{
    ShaderPropertySheet sheet(kMemShader);
    sheet.SetTexture(PropertyID("_A"), 42, kTexDimCube, 0);
    sheet.SetTexture(PropertyID("_B"), 42, kTexDim2D, 0);
    sheet.SetTexture(PropertyID("_C"), 43, kTexDim2D, 0);
    sheet.ClearTextureID(42);
    EXPECT_EQ(0, sheet.GetTextureEntryAtOffset(sheet.FindTextureOffset(PropertyID("_A"))).textureID);
    EXPECT_EQ(kTexDimCube, sheet.GetTextureEntryAtOffset(sheet.FindTextureOffset(PropertyID("_A"))).textureDimension);
    EXPECT_EQ(0, sheet.GetTextureEntryAtOffset(sheet.FindTextureOffset(PropertyID("_B"))).textureID);
    EXPECT_EQ(43, sheet.GetTextureEntryAtOffset(sheet.FindTextureOffset(PropertyID("_C"))).textureID);

    ShaderPropertySheet source(kMemShader);
    FakeTexture texture;
    source.SetFloat(PropertyID("_Pad"), 0.0f);
    source.SetTextureWithScaleOffset({PropertyID("_Src")}, &texture, Vector2f(2, 2), Vector2f(0.5f, 0.5f));
    ShaderPropertySheet target(kMemShader);
    target.CopyTextureFrom({PropertyID("_Missing")}, source);
    EXPECT_EQ(0, target.GetPropertyCount());
    target.CopyTextureFrom({PropertyID("_Src")}, source);
    const int offset = target.FindTextureOffset(PropertyID("_Src"));
    EXPECT_EQ(7, target.GetTextureEntryAtOffset(offset).textureID);
    const int st = target.FindVector(PropertyID("_Src_ST"));
    ExpectVector(Vector4f(2, 2, 0.5f, 0.5f), StoredVector(target, st));
    EXPECT_NE(0u, target.GetDescriptor(st) & kShaderDescCompanionFlag);
}

TEST(ShaderPropertySheet, SharedSheetsAreCopiedBeforeWriting)
{
    ShaderPropertySheet* sheet = ShaderPropertySheet::MakeUnique(nullptr, kMemShader);
    sheet->SetFloat(PropertyID("_A"), 1.0f);
    EXPECT_EQ(sheet, ShaderPropertySheet::MakeUnique(sheet, kMemShader));
    sheet->AddRef();
    ShaderPropertySheet* unique = ShaderPropertySheet::MakeUnique(sheet, kMemShader);
    EXPECT_NE(sheet, unique);
    EXPECT_EQ(1, sheet->GetRefCount());
    unique->SetFloat(PropertyID("_A"), 2.0f);
    EXPECT_EQ(1.0f, sheet->GetFloat(0));
    sheet->Release();
    unique->Release();
}

TEST(ShaderPassContext, TheGlobalContextStartsEmptyAndCopiesAreSnapshots)
{
    EXPECT_EQ(nullptr, GetGlobalShaderPassContext());
    CreateGlobalShaderState();
    ShaderPassContext& global = *GetGlobalShaderPassContext();
    EXPECT_TRUE(global.keywords.IsEmpty());
    EXPECT_EQ(0, global.properties.GetPropertyCount());
    EXPECT_TRUE(global.passStencil);

    global.properties.SetFloat(PropertyID("_GlobalValue"), 1.0f);
    global.keywords.Enable(3);
    ShaderPassContext copy;
    copy.CopyFrom(global);
    global.properties.SetFloat(PropertyID("_GlobalValue"), 2.0f);
    global.keywords.Enable(4);
    EXPECT_EQ(1.0f, copy.properties.GetFloat(copy.properties.FindProperty(PropertyID("_GlobalValue"), kShaderPropFloat)));
    EXPECT_TRUE(copy.keywords.IsEnabled(3));
    EXPECT_FALSE(copy.keywords.IsEnabled(4));
    DestroyGlobalShaderState();
    EXPECT_EQ(nullptr, GetGlobalShaderPassContext());
}

TEST(ShaderPassContext, SubpassInputsBecomeGlobalTextures)
{
    CreateGlobalShaderState();
    {
        RecordingGfxDevice device;
        RenderSurfaceBase* surfaces[2];
        for (RenderSurfaceBase*& surface : surfaces)
            surface = device.CreateRenderColorSurface(device.CreateTextureID(), 64, 64, 1, 1, kTexDim2D, 8, 0);
        RenderPassSetup setup;
        for (RenderSurfaceBase* surface : surfaces)
        {
            RenderPassAttachment attachment;
            attachment.surface = surface;
            setup.attachments.push_back(attachment);
        }
        setup.subPasses.resize(2);
        setup.subPasses[0].colors = {0};
        setup.subPasses[1].colors = {1};
        setup.subPasses[1].inputs = {0};
        device.BeginRenderPass(setup);
        device.NextSubPass();
        const ShaderPropertySheet& global = GetGlobalShaderPassContext()->properties;
        const int offset = global.FindTextureOffset(PropertyID("_RederFBInput0"));
        ASSERT_GE(offset, 0);
        EXPECT_EQ(int32_t(surfaces[0]->textureID), global.GetTextureEntryAtOffset(offset).textureID);
        EXPECT_EQ(kTexDim2D, global.GetTextureEntryAtOffset(offset).textureDimension);
        device.EndRenderPass();
        for (RenderSurfaceBase*& surface : surfaces)
            device.DestroyRenderSurface(surface);
    }
    DestroyGlobalShaderState();
}
