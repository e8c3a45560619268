#include <gtest/gtest.h>
#include <bit>
#include <functional>
#include <string>
#include <vector>
#include "api/core/Material.h"
#include "api/core/RenderTexture.h"
#include "api/core/Texture.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "api/core/UnhandledExceptionHandler.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/bindings/MaterialABI.h"
#include "engine/scripting/bindings/ObjectABI.h"
#include "engine/scripting/bindings/ShaderABI.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/bindings/TextureABI.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"

using namespace RederEngine;

namespace
{
// The native texture behind a test texture's m_CachedPtr.
struct FakeTexture
{
    int32_t width = 4;
    int32_t height = 4;
    bool readable = true;
};

struct TextureSide
{
    static inline FakeTexture made;
    static inline bool supported = true;
    static inline bool compressed = false;
    static inline std::vector<std::string> calls;
};

std::string Args(std::initializer_list<int64_t> values)
{
    std::string text;
    for (int64_t value : values)
        text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
}

FakeTexture& FakeOf(System::Object* self) { return *static_cast<FakeTexture*>(static_cast<Texture*>(self)->m_CachedPtr); }

class TextureApi : public testing::Test
{
protected:
    void SetUp() override
    {
        ApiTests::EngineSide::Install();
        ApiTests::EngineSide::Reset();
        TextureSide::made = FakeTexture{};
        TextureSide::supported = true;
        TextureSide::compressed = false;
        TextureSide::calls.clear();
        EnterInternalCall<icall::Object_GetName::Function>(icall::Object_GetName::kName, [](System::Object*) { return Str("T").Get(); });
        EnterInternalCall<icall::SystemInfo_SupportsTextureFormatNative::Function>(icall::SystemInfo_SupportsTextureFormatNative::kName,
                                                                                  [](int32_t) { return TextureSide::supported; });
        EnterInternalCall<icall::GraphicsFormatUtility_IsCompressedTextureFormat::Function>(icall::GraphicsFormatUtility_IsCompressedTextureFormat::kName,
                                                                                           [](int32_t) { return TextureSide::compressed; });
        // Graphics format = 100 + texture format, +1000 when sRGB.
        EnterInternalCall<icall::GraphicsFormatUtility_GetGraphicsFormat_Native_TextureFormat::Function>(
            icall::GraphicsFormatUtility_GetGraphicsFormat_Native_TextureFormat::kName, [](int32_t format, bool sRGB) { return 100 + format + (sRGB ? 1000 : 0); });
        EnterInternalCall<icall::Texture2D_Internal_CreateImpl::Function>(
            icall::Texture2D_Internal_CreateImpl::kName, [](System::Object* mono, int32_t width, int32_t height, int32_t format, int32_t flags, void*) {
                TextureSide::calls.push_back("create " + Args({width, height, format, flags}));
                if (width > 16384 || height > 16384)
                    return false;
                TextureSide::made.width = width;
                TextureSide::made.height = height;
                static_cast<Texture*>(mono)->m_CachedPtr = &TextureSide::made;
                return true;
            });
        EnterInternalCall<icall::Texture_GetDataWidth::Function>(icall::Texture_GetDataWidth::kName, [](System::Object* self) { return FakeOf(self).width; });
        EnterInternalCall<icall::Texture_GetDataHeight::Function>(icall::Texture_GetDataHeight::kName, [](System::Object* self) { return FakeOf(self).height; });
        EnterInternalCall<icall::Texture2D_get_isReadable::Function>(icall::Texture2D_get_isReadable::kName,
                                                                    [](System::Object* self) { return FakeOf(self).readable; });
        EnterInternalCall<icall::Texture2D_ApplyImpl::Function>(icall::Texture2D_ApplyImpl::kName, [](System::Object*, bool mips, bool lock) {
            TextureSide::calls.push_back("apply " + Args({mips, lock}));
        });
        EnterInternalCall<icall::Texture2D_SetPixelImpl_Injected::Function>(
            icall::Texture2D_SetPixelImpl_Injected::kName, [](System::Object*, int32_t image, int32_t x, int32_t y, const icall::ColorABI* color) {
                TextureSide::calls.push_back("setpixel " + Args({image, x, y, static_cast<int64_t>(color->g)}));
            });
        EnterInternalCall<icall::Texture2D_GetPixelBilinearImpl_Injected::Function>(
            icall::Texture2D_GetPixelBilinearImpl_Injected::kName, [](System::Object*, int32_t image, float, float, icall::ColorABI* result) {
                TextureSide::calls.push_back("bilinear " + Args({image}));
                result->a = 0.5f;
            });
        EnterInternalCall<icall::Texture2D_SetPixelsImpl::Function>(
            icall::Texture2D_SetPixelsImpl::kName,
            [](System::Object*, int32_t x, int32_t y, int32_t width, int32_t height, System::ArrayBase*, int32_t mip, int32_t frame) {
                TextureSide::calls.push_back("setpixels " + Args({x, y, width, height, mip, frame}));
            });
        EnterInternalCall<icall::Texture2D_GetPixels::Function>(
            icall::Texture2D_GetPixels::kName, [](System::Object*, int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip) -> System::ArrayBase* {
                TextureSide::calls.push_back("getpixels " + Args({x, y, width, height, mip}));
                return nullptr;
            });
    }

    static Ref<Texture2D> MadeTexture(int32_t size, bool readable)
    {
        Ref<Texture2D> texture = New<Texture2D>(size, size);
        TextureSide::made.readable = readable;
        TextureSide::calls.clear();
        return texture;
    }
};

TEST_F(TextureApi, TheShortFormAsksForAnSRGBRGBA32WithMipChain)
{
    Ref<Texture2D> texture = New<Texture2D>(8, 2);
    EXPECT_EQ((std::vector<std::string>{"create 8 2 1104 1"}), TextureSide::calls);
    EXPECT_EQ(8, texture->get_width());

    TextureSide::calls.clear();
    New<Texture2D>(8, 2, TextureFormat::RGBA32, false, true, nullptr);
    EXPECT_EQ((std::vector<std::string>{"create 8 2 104 0"}), TextureSide::calls) << "linear, no mips";
}

TEST_F(TextureApi, AFailedNativeCreationRaises)
{
    EXPECT_TRUE(ApiTests::RaisesExactly<RederException>([] { New<Texture2D>(16385, 1); }));
}

TEST_F(TextureApi, UnsupportedFormatsWarnWhenCompressedElseLeaveNoNativeTexture)
{
    TextureSide::supported = false;
    TextureSide::compressed = true;
    Ref<Texture2D> compressed = New<Texture2D>(4, 4, static_cast<TextureFormat>(10), false, false, nullptr);
    EXPECT_NE(nullptr, compressed->m_CachedPtr);
    ASSERT_EQ(1u, ApiTests::EngineSide::logEntries.size());
    EXPECT_EQ('2', ApiTests::EngineSide::logEntries[0][0]) << "a warning: " << ApiTests::EngineSide::logEntries[0];
    EXPECT_EQ(compressed.Get(), ApiTests::EngineSide::lastLogContext);

    ApiTests::EngineSide::Reset();
    TextureSide::calls.clear();
    TextureSide::compressed = false;
    Ref<Texture2D> plain = New<Texture2D>(4, 4, TextureFormat::RGBAFloat, false, false, nullptr);
    EXPECT_EQ(nullptr, plain->m_CachedPtr) << "the reference stays, without native texture";
    EXPECT_TRUE(TextureSide::calls.empty());
    ASSERT_EQ(1u, ApiTests::EngineSide::logEntries.size());
    EXPECT_EQ('0', ApiTests::EngineSide::logEntries[0][0]) << "an error: " << ApiTests::EngineSide::logEntries[0];
    EXPECT_NE(std::string::npos, ApiTests::EngineSide::logEntries[0].find("RGBAFloat"));
}

TEST_F(TextureApi, WritesAndBilinearReadsOfAnUnreadableTextureRaiseBeforeTheEngine)
{
    Ref<Texture2D> texture = MadeTexture(4, false);
    Ref<System::Array<Color>> colors = System::Array<Color>::New(16);
    const std::vector<std::function<void()>> actions = {
        [&] { texture->Apply(); },
        [&] { texture->SetPixel(0, 0, Color{}); },
        [&] { texture->GetPixelBilinear(0.5f, 0.5f); },
        [&] { texture->SetPixels(colors); },
    };
    for (const auto& action : actions)
    {
        try
        {
            action();
            ADD_FAILURE() << "no exception";
        }
        catch (const ThrownException& thrown)
        {
            EXPECT_EQ(RederException::ClassOf(), thrown.GetException()->GetManagedClass());
            EXPECT_NE(std::string::npos, thrown.GetException()->get_Message()->ToUtf8().find("'T'"));
        }
    }
    EXPECT_TRUE(TextureSide::calls.empty());

    texture->GetPixels();
    EXPECT_EQ((std::vector<std::string>{"getpixels 0 0 4 4 0"}), TextureSide::calls) << "GetPixels leaves the check to the engine";
}

TEST_F(TextureApi, PixelCallsOfAReadableTexturePassTheirDerivedArguments)
{
    Ref<Texture2D> texture = MadeTexture(4, true);
    texture->Apply();
    texture->SetPixel(1, 2, Color{0, 7, 0, 1});
    EXPECT_EQ(0.5f, texture->GetPixelBilinear(0.1f, 0.2f).a);
    texture->SetPixels(System::Array<Color>::New(16));
    texture->GetPixels(3);
    texture->GetPixels(2);
    texture->GetPixels(33);
    EXPECT_EQ((std::vector<std::string>{"apply 1 0", "setpixel 0 1 2 7", "bilinear 0", "setpixels 0 0 4 4 0 0", "getpixels 0 0 1 1 3",
                                        "getpixels 0 0 1 1 2", "getpixels 0 0 2 2 33"}),
              TextureSide::calls)
        << "4 >> 3 is raised to 1; the shift count wraps at 32";
}

TEST_F(TextureApi, LayeredTexturesConvertTheirFormatAsTheirKindDoes)
{
    EnterInternalCall<icall::Texture3D_Internal_CreateImpl::Function>(
        icall::Texture3D_Internal_CreateImpl::kName, [](System::Object*, int32_t width, int32_t height, int32_t depth, int32_t format, int32_t flags) {
            TextureSide::calls.push_back("3d " + Args({width, height, depth, format, flags}));
            return depth < 3000;
        });
    EnterInternalCall<icall::Texture2DArray_Internal_CreateImpl::Function>(
        icall::Texture2DArray_Internal_CreateImpl::kName, [](System::Object*, int32_t width, int32_t height, int32_t depth, int32_t format, int32_t flags) {
            TextureSide::calls.push_back("array " + Args({width, height, depth, format, flags}));
            return true;
        });
    New<Texture3D>(4, 4, 2, TextureFormat::RGBA32, true);
    New<Texture2DArray>(4, 4, 2, TextureFormat::RGBA32, true);
    New<Texture2DArray>(4, 4, 2, TextureFormat::RGBA32, false, true);
    EXPECT_EQ((std::vector<std::string>{"3d 4 4 2 104 1", "array 4 4 2 1104 1", "array 4 4 2 104 0"}), TextureSide::calls)
        << "3D textures are never sRGB; arrays are unless linear";
    EXPECT_TRUE(ApiTests::RaisesExactly<RederException>([] { New<Texture3D>(4, 4, 3000, TextureFormat::RGBA32, false); }));
}

// A graphics format the device cannot use as asked is named with the usage, and no texture is made.
TEST_F(TextureApi, AnUnsupportedGraphicsFormatIsNamedWithItsUsage)
{
    EnterInternalCall<icall::SystemInfo_IsFormatSupported::Function>(icall::SystemInfo_IsFormatSupported::kName,
                                                                    [](int32_t format, int32_t usage) { return format != 48 || usage != 0; });
    EnterInternalCall<icall::Texture3D_Internal_CreateImpl::Function>(
        icall::Texture3D_Internal_CreateImpl::kName, [](System::Object*, int32_t width, int32_t height, int32_t depth, int32_t format, int32_t flags) {
            TextureSide::calls.push_back("3d " + Args({width, height, depth, format, flags}));
            return true;
        });
    New<Texture3D>(4, 4, 2, static_cast<GraphicsFormat>(48), TextureCreationFlags::MipChain);
    New<Texture3D>(4, 4, 2, static_cast<GraphicsFormat>(8), TextureCreationFlags::None);
    EXPECT_EQ((std::vector<std::string>{"3d 4 4 2 8 0"}), TextureSide::calls);
    ASSERT_EQ(1u, ApiTests::EngineSide::logEntries.size());
    EXPECT_NE(std::string::npos, ApiTests::EngineSide::logEntries[0].find("Graphics format Format48 does not support usage Sample"))
        << ApiTests::EngineSide::logEntries[0];
}

TEST_F(TextureApi, SizesCannotBeSet)
{
    Ref<Texture2D> texture = MadeTexture(4, true);
    EXPECT_TRUE(ApiTests::RaisesExactly<System::NotImplementedException>([&] { texture->set_width(8); }));
    EXPECT_TRUE(ApiTests::RaisesExactly<System::NotImplementedException>([&] { texture->set_height(8); }));
}

// Materials and property blocks.
struct MaterialSide
{
    static inline std::vector<std::string> calls;
    static inline int destroyed = 0;
};
int s_FakeBlock;

class MaterialApi : public testing::Test
{
protected:
    void SetUp() override
    {
        MaterialSide::calls.clear();
        MaterialSide::destroyed = 0;
        EnterInternalCall<icall::Shader_PropertyToID::Function>(icall::Shader_PropertyToID::kName,
                                                                [](ManagedStringRef name) { return static_cast<int32_t>(name.string->get_Length()); });
        EnterInternalCall<icall::Material_SetFloatImpl::Function>(icall::Material_SetFloatImpl::kName, [](System::Object*, int32_t id, float value) {
            MaterialSide::calls.push_back("float " + std::to_string(id) + " " + std::to_string(value));
        });
        EnterInternalCall<icall::Material_GetTextureScaleAndOffsetImpl_Injected::Function>(
            icall::Material_GetTextureScaleAndOffsetImpl_Injected::kName,
            [](System::Object*, int32_t, icall::MaterialVector4ABI* result) { *result = {1, 2, 3, 4}; });
        EnterInternalCall<icall::MaterialPropertyBlock_CreateImpl::Function>(icall::MaterialPropertyBlock_CreateImpl::kName,
                                                                            []() -> void* { return &s_FakeBlock; });
        EnterInternalCall<icall::MaterialPropertyBlock_DestroyImpl::Function>(icall::MaterialPropertyBlock_DestroyImpl::kName, [](void* block) {
            EXPECT_EQ(&s_FakeBlock, block);
            ++MaterialSide::destroyed;
        });
    }
};

TEST_F(MaterialApi, IntegersAreStoredAsFloatsAndOffsetsAreTheLastTwoComponents)
{
    Ref<Material> material(static_cast<Material*>(AllocateManagedObject(Material::ClassOf())));
    material->SetInt(Str("_X"), 3);
    EXPECT_EQ((std::vector<std::string>{"float 2 3.000000"}), MaterialSide::calls);
    const Vector2 offset = material->GetTextureOffset(Str("_MainTex"));
    EXPECT_EQ(3.0f, offset.x);
    EXPECT_EQ(4.0f, offset.y);
}

TEST_F(MaterialApi, APropertyBlockIsReleasedOnceByDisposeOrFinaliser)
{
    Ref<MaterialPropertyBlock> block = New<MaterialPropertyBlock>();
    EXPECT_EQ(&s_FakeBlock, block->m_Ptr);
    EXPECT_EQ(16, reinterpret_cast<char*>(&block->m_Ptr) - reinterpret_cast<char*>(block.Get())) << "the first field, where the engine reads the sheet";
    block->Dispose();
    block->Dispose();
    block->Finalize();
    EXPECT_EQ(1, MaterialSide::destroyed);
    EXPECT_EQ(nullptr, block->m_Ptr);

    New<MaterialPropertyBlock>()->Finalize();
    EXPECT_EQ(2, MaterialSide::destroyed) << "one never disposed";
}
} // namespace

// Render textures.
namespace
{
struct RenderTextureSide
{
    static inline std::vector<std::string> calls;
    static inline int32_t colorSpace = 0;
    static inline icall::RenderTextureDescriptorABI stored{};
};
int s_FakeRenderTexture;

icall::RenderTextureDescriptorABI Descriptor(int32_t width, int32_t samples, int32_t depthIndex)
{
    return {width, 4, samples, 1, 7, depthIndex, 2, 0, 0, 0, 0};
}

class RenderTextureApi : public testing::Test
{
protected:
    void SetUp() override
    {
        ApiTests::EngineSide::Install();
        ApiTests::EngineSide::Reset();
        RenderTextureSide::calls.clear();
        RenderTextureSide::colorSpace = 0;
        RenderTextureSide::stored = Descriptor(8, 1, 2);
        EnterInternalCall<icall::SystemInfo_HasRenderTextureNative::Function>(icall::SystemInfo_HasRenderTextureNative::kName, [](int32_t) { return true; });
        EnterInternalCall<icall::QualitySettings_get_activeColorSpace::Function>(icall::QualitySettings_get_activeColorSpace::kName,
                                                                                [] { return RenderTextureSide::colorSpace; });
        EnterInternalCall<icall::RenderTexture_Internal_Create::Function>(icall::RenderTexture_Internal_Create::kName, [](System::Object* mono) {
            RenderTextureSide::calls.push_back("create");
            static_cast<Texture*>(mono)->m_CachedPtr = &s_FakeRenderTexture;
        });
        EnterInternalCall<icall::RenderTexture_set_width::Function>(icall::RenderTexture_set_width::kName, [](System::Object*, int32_t value) {
            RenderTextureSide::calls.push_back("width " + std::to_string(value));
        });
        EnterInternalCall<icall::RenderTexture_set_height::Function>(icall::RenderTexture_set_height::kName, [](System::Object*, int32_t value) {
            RenderTextureSide::calls.push_back("height " + std::to_string(value));
        });
        EnterInternalCall<icall::RenderTexture_set_depth::Function>(icall::RenderTexture_set_depth::kName, [](System::Object*, int32_t value) {
            RenderTextureSide::calls.push_back("depth " + std::to_string(value));
        });
        EnterInternalCall<icall::RenderTexture_set_format::Function>(icall::RenderTexture_set_format::kName, [](System::Object*, int32_t value) {
            RenderTextureSide::calls.push_back("format " + std::to_string(value));
        });
        EnterInternalCall<icall::RenderTexture_SetSRGBReadWrite::Function>(icall::RenderTexture_SetSRGBReadWrite::kName, [](System::Object*, bool sRGB) {
            RenderTextureSide::calls.push_back(sRGB ? "srgb on" : "srgb off");
        });
        EnterInternalCall<icall::RenderTexture_SetRenderTextureDescriptor_Injected::Function>(
            icall::RenderTexture_SetRenderTextureDescriptor_Injected::kName, [](System::Object*, const icall::RenderTextureDescriptorABI* desc) {
                RenderTextureSide::calls.push_back("descriptor " + std::to_string(desc->width) + " " + std::to_string(desc->dimension));
            });
        EnterInternalCall<icall::RenderTexture_GetDescriptor_Injected::Function>(
            icall::RenderTexture_GetDescriptor_Injected::kName,
            [](System::Object*, icall::RenderTextureDescriptorABI* result) { *result = RenderTextureSide::stored; });
    }
};

TEST_F(RenderTextureApi, DescriptorsAreCheckedBeforeAnyNativeObject)
{
    struct Case
    {
        icall::RenderTextureDescriptorABI desc;
        bool valid;
    };
    const Case cases[] = {
        {Descriptor(8, 1, 0), true},  {Descriptor(8, 8, 1), true},   {Descriptor(8, 3, 0), false}, {Descriptor(0, 1, 0), false},
        {Descriptor(-1, 1, 0), false}, {{8, 0, 1, 1, 7, 0, 0, 0, 0, 0, 0}, false},  {{8, 4, 1, 0, 7, 0, 0, 0, 0, 0, 0}, false},  {Descriptor(8, 16, 0), false},
    };
    for (const Case& c : cases)
    {
        RenderTextureSide::calls.clear();
        const auto desc = std::bit_cast<RenderTextureDescriptor>(c.desc);
        const bool raised = ApiTests::RaisesExactly<System::ArgumentException>([&] { New<RenderTexture>(desc); });
        EXPECT_EQ(!c.valid, raised) << "width " << c.desc.width << ", height " << c.desc.height << ", samples " << c.desc.msaaSamples;
        EXPECT_EQ(c.valid ? 2u : 0u, RenderTextureSide::calls.size());
    }
    EXPECT_EQ(16, std::bit_cast<RenderTextureDescriptor>(Descriptor(8, 1, 1)).get_depthBufferBits());
    EXPECT_TRUE(ApiTests::RaisesExactly<System::IndexOutOfRangeException>([] { std::bit_cast<RenderTextureDescriptor>(Descriptor(8, 1, 3)).get_depthBufferBits(); }));
}

TEST_F(RenderTextureApi, SizeFormsApplyTheirPropertiesAndFollowTheColourSpace)
{
    for (int32_t colorSpace : {0, 1, -1})
    {
        RenderTextureSide::calls.clear();
        RenderTextureSide::colorSpace = colorSpace;
        New<RenderTexture>(16, 8, 24);
        EXPECT_EQ((std::vector<std::string>{"create", "width 16", "height 8", "depth 24", "format 7", colorSpace == 1 ? "srgb on" : "srgb off"}),
                  RenderTextureSide::calls)
            << "colour space " << colorSpace;
    }
    RenderTextureSide::calls.clear();
    New<RenderTexture>(16, 8, 0, static_cast<RenderTextureFormat>(2), 2);
    New<RenderTexture>(16, 8, 0, static_cast<RenderTextureFormat>(2), 1);
    EXPECT_EQ("srgb on", RenderTextureSide::calls[5]);
    EXPECT_EQ("srgb off", RenderTextureSide::calls[11]);
}

TEST_F(RenderTextureApi, CopyingReadsTheSourcesDescriptionAndRefusesADestroyedOne)
{
    Ref<RenderTexture> source(static_cast<RenderTexture*>(AllocateManagedObject(RenderTexture::ClassOf())));
    EXPECT_TRUE(ApiTests::RaisesExactly<System::ArgumentNullException>([&] { New<RenderTexture>(source); }));
    EXPECT_TRUE(ApiTests::RaisesExactly<System::ArgumentNullException>([&] { New<RenderTexture>(Ref<RenderTexture>()); }));
    EXPECT_TRUE(RenderTextureSide::calls.empty());

    source->m_CachedPtr = &s_FakeRenderTexture;
    New<RenderTexture>(source);
    EXPECT_EQ((std::vector<std::string>{"create", "descriptor 8 2"}), RenderTextureSide::calls) << "the unread fields pass through";
}
} // namespace
