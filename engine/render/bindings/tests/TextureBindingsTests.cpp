// Script calls on textures and render textures, through the registered bodies.
#include <vector>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/TextureABI.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "engine/render/bindings/tests/BindingsTestSupport.h"

namespace
{
class TextureBindingsTest : public RenderBindingsTest
{
protected:
    // A script's `new Texture2D(width, height)`: the managed object, bound to its native texture.
    static System::Object* NewScriptTexture(int width, int height)
    {
        System::Object* managed = NewUnbound("RederEngine", "Texture2D");
        const int32_t rgba32 = int32_t(GetGraphicsFormat(kTexFormatRGBA32, false));
        EXPECT_TRUE(Body<icall::Texture2D_Internal_CreateImpl>()(managed, width, height, rgba32, 0, nullptr));
        return managed;
    }
};

size_t CountTextures()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Texture2D>(), found, false);
    return found.size();
}

TEST_F(TextureBindingsTest, CreateBindsTheScriptTextureAndPixelsRoundTrip)
{
    System::Object* managed = NewScriptTexture(4, 2);
    auto* texture = static_cast<Texture2D*>(GetCachedPtr(managed));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Managed(texture), managed) << "the managed object is the texture's own";
    EXPECT_EQ(Body<icall::Texture_GetDataWidth>()(managed), 4);
    EXPECT_EQ(Body<icall::Texture_GetDataHeight>()(managed), 2);
    EXPECT_TRUE(Body<icall::Texture2D_get_isReadable>()(managed));
    icall::Vector2ABI texel{};
    Body<icall::Texture_get_texelSize_Injected>()(managed, &texel);
    EXPECT_FLOAT_EQ(texel.x, 0.25f);
    EXPECT_FLOAT_EQ(texel.y, 0.5f);

    ManagedClass* colorClass = FindManagedClass("RederEngine.CoreModule.dll", "RederEngine", "Color");
    System::ArrayBase* colors = NewManagedArray(colorClass, 4);
    auto* written = static_cast<icall::ColorABI*>(ManagedArrayElementAddress(colors, 0, sizeof(icall::ColorABI)));
    for (int i = 0; i < 4; ++i)
        written[i] = {i / 4.0f, 1.0f, 0.0f, 1.0f};
    Body<icall::Texture2D_SetPixelsImpl>()(managed, 0, 1, 4, 1, colors, 0, 0);
    Body<icall::Texture2D_SetPixelsImpl>()(managed, 0, 0, 1, 1, nullptr, 0, 0);
    EXPECT_TRUE(m_Log.HasMessage("Array size must be at least width*height")) << "a null array is an empty one";

    System::ArrayBase* read = Body<icall::Texture2D_GetPixels>()(managed, 0, 1, 4, 1, 0);
    ASSERT_EQ(ManagedArrayLength(read), 4u);
    auto* pixels = static_cast<icall::ColorABI*>(ManagedArrayElementAddress(read, 0, sizeof(icall::ColorABI)));
    EXPECT_NEAR(pixels[2].r, 0.5f, 1.0f / 255.0f) << "stored as 8-bit RGBA";
    EXPECT_FLOAT_EQ(pixels[3].g, 1.0f);
    EXPECT_EQ(ManagedArrayLength(Body<icall::Texture2D_GetRawTextureData>()(managed)), 4u * 2u * 4u);
}

TEST_F(TextureBindingsTest, ATooLargeTextureIsRefusedAndLeavesNoNativeTexture)
{
    const size_t before = CountTextures();
    System::Object* managed = NewUnbound("RederEngine", "Texture2D");
    EXPECT_FALSE(Body<icall::Texture2D_Internal_CreateImpl>()(managed, 16385, 4, int32_t(GetGraphicsFormat(kTexFormatRGBA32, false)), 0, nullptr));
    EXPECT_EQ(GetCachedPtr(managed), nullptr);
    EXPECT_EQ(CountTextures(), before);
    EXPECT_EQ(ThrownText([&] { Body<icall::Texture_GetDataWidth>()(managed); }), "System.NullReferenceException: ");
}

// Each create call binds the managed object to a native texture of its class, or answers false
// and binds nothing when the size is refused.
TEST_F(TextureBindingsTest, EveryTextureKindsCreateBindsOrRefuses)
{
    GetGraphicsCaps().maxTextureArraySlices = 12;
    GetGraphicsCaps().shaderCaps |= 0x400 | 0x2000; // 2D and cube arrays
    const int32_t rgba32 = int32_t(GetGraphicsFormat(kTexFormatRGBA32, false));
    struct Case
    {
        const char* className;
        std::function<bool(System::Object*, bool)> create; // refused: a size the caps refuse
    };
    const Case cases[] = {
        {"Cubemap", [&](System::Object* m, bool refused) { return Body<icall::Cubemap_Internal_CreateImpl>()(m, refused ? 16385 : 8, rgba32, 0, nullptr); }},
        {"Texture3D", [&](System::Object* m, bool refused) { return Body<icall::Texture3D_Internal_CreateImpl>()(m, 4, 4, refused ? 3 : 4, rgba32, 0); }},
        {"Texture2DArray", [&](System::Object* m, bool refused) { return Body<icall::Texture2DArray_Internal_CreateImpl>()(m, 4, 4, refused ? 13 : 2, rgba32, 0); }},
        {"CubemapArray", [&](System::Object* m, bool refused) { return Body<icall::CubemapArray_Internal_CreateImpl>()(m, 4, refused ? 3 : 2, rgba32, 1); }},
    };
    for (const Case& c : cases)
    {
        System::Object* made = NewUnbound("RederEngine", c.className);
        EXPECT_TRUE(c.create(made, false)) << c.className;
        auto* texture = static_cast<Texture*>(GetCachedPtr(made));
        ASSERT_NE(texture, nullptr) << c.className;
        EXPECT_STREQ(texture->GetType()->className, c.className);
        EXPECT_EQ(Managed(texture), made);
        EXPECT_EQ(Body<icall::Texture_GetDataWidth>()(made), texture->GetDataWidth());

        System::Object* refused = NewUnbound("RederEngine", c.className);
        EXPECT_FALSE(c.create(refused, true)) << c.className;
        EXPECT_EQ(GetCachedPtr(refused), nullptr) << c.className;
    }
}

TEST_F(TextureBindingsTest, DestroyedOrMissingReceiversThrowAnEmptyNullReference)
{
    System::Object* managed = NewScriptTexture(2, 2);
    auto* texture = static_cast<Texture2D*>(GetCachedPtr(managed));
    DestroyObject(texture);
    const std::function<void()> calls[] = {
        [&] { Body<icall::Texture_GetDataWidth>()(managed); },
        [&] { Body<icall::Texture2D_get_format>()(managed); },
        [&] { Body<icall::Texture2D_GetPixels>()(managed, 0, 0, 1, 1, 0); },
        [&] { Body<icall::RenderTexture_set_depth>()(managed, 24); },
        [&] { Body<icall::Texture_get_wrapMode>()(nullptr); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(ThrownText(call), "System.NullReferenceException: ");
}

TEST_F(TextureBindingsTest, PixelReadsThatCannotBeServedThrowTheTextureLayersMessages)
{
    System::Object* managed = NewScriptTexture(2, 2);
    auto* texture = static_cast<Texture2D*>(GetCachedPtr(managed));
    texture->SetName("T");
    texture->SetIsReadable(false);
    EXPECT_EQ(ThrownText([&] { Body<icall::Texture2D_GetPixels>()(managed, 0, 0, 2, 2, 0); }),
              "RederEngine.RederException: Texture 'T' is not readable, the texture memory can not be accessed from scripts. You can make the texture "
              "readable in the Texture Import Settings.");
    texture->SetIsReadable(true);
    EXPECT_EQ(ThrownText([&] { Body<icall::Texture2D_GetPixels>()(managed, 0, 0, -1, 2, 0); }),
              "RederEngine.RederException: Texture 'T' is not configured correctly to allow GetPixels")
        << "a negative block is refused before anything is allocated";
    EXPECT_TRUE(m_Log.HasMessage("Width and height must be positive"));
    EXPECT_EQ(ThrownText([&] { Body<icall::Texture2D_GetPixels>()(managed, 0, 0, 2, 2, 5); }),
              "RederEngine.RederException: Texture 'T' is not configured correctly to allow GetPixels");
    EXPECT_TRUE(m_Log.HasMessage("Invalid mip level"));
    EXPECT_EQ(ThrownText([&] { EXPECT_EQ(Body<icall::Texture2D_GetPixels>()(managed, 0, 0, 65536, 65536, 0), nullptr); }), "")
        << "a block of more pixels than an array holds is answered with null";

    // A block outside the texture is refused before its colour array (25.6 GB here) is made.
    const size_t heapBefore = GetManagedHeapSize();
    EXPECT_EQ(ThrownText([&] { Body<icall::Texture2D_GetPixels>()(managed, 0, 0, 40000, 40000, 0); }),
              "RederEngine.RederException: Texture 'T' is not configured correctly to allow GetPixels");
    EXPECT_TRUE(m_Log.HasMessage("Texture rectangle is out of bounds (0 + 40000 > 2)"));
    EXPECT_LT(GetManagedHeapSize(), heapBefore + (size_t(1) << 20));
    EXPECT_EQ(ThrownText([&] { Body<icall::Texture2D_GetPixels>()(managed, 1, -3, 1, 1, 0); }),
              "RederEngine.RederException: Texture 'T' is not configured correctly to allow GetPixels");
    EXPECT_TRUE(m_Log.HasMessage("Texture rectangle is out of bounds (-3 < 0)"));
}

// The script call always reads image 0; the engine function also takes the image, and an image the
// texture lacks fails through the slot like any other refused read.
TEST_F(TextureBindingsTest, PixelReadOfAnImageTheTextureLacksFailsThroughTheSlot)
{
    System::Object* managed = NewScriptTexture(2, 2);
    auto* texture = static_cast<Texture2D*>(GetCachedPtr(managed));
    texture->SetName("T");
    System::Exception* exception = nullptr;
    System::ArrayBase* pixels = Texture2DScripting::GetPixels(*texture, 0, 0, 2, 2, 0, 0, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(ManagedArrayLength(pixels), 4u);

    EXPECT_EQ(Texture2DScripting::GetPixels(*texture, 0, 0, 2, 2, 0, 1, &exception), nullptr);
    EXPECT_TRUE(m_Log.HasMessage("GetPixels called on an undefined image (valid values are 0 - 0"));
    EXPECT_EQ(ThrownText([&] { RaiseExceptionSlot(exception); }), "RederEngine.RederException: Texture 'T' is not configured correctly to allow GetPixels");
}

TEST_F(TextureBindingsTest, FormatOfATextureWithoutImageReadsTheStoredOneWithMinusOneAsARGB32)
{
    Texture2D* texture = NewObject<Texture2D>(kMemTexture);
    texture->ResetToDefaults();
    EXPECT_EQ(Body<icall::Texture2D_get_format>()(Managed(texture)), 5);
}

TEST_F(TextureBindingsTest, GraphicsFormatUtilityAnswersFromTheFormatTable)
{
    const std::pair<int32_t, bool> compressed[] = {{4, false}, {9, false}, {10, true}, {12, true}, {13, false}, {24, true}, {34, true},
                                                   {35, false}, {41, true}, {48, true}, {59, true}, {60, false}, {64, true}, {65, true}, {-1, false}};
    for (auto [format, expected] : compressed)
        EXPECT_EQ(Body<icall::GraphicsFormatUtility_IsCompressedTextureFormat>()(format), expected) << format;

    const int32_t srgb = Body<icall::GraphicsFormatUtility_GetGraphicsFormat_Native_TextureFormat>()(kTexFormatRGBA32, true);
    EXPECT_TRUE(Body<icall::GraphicsFormatUtility_IsSRGBFormat>()(srgb));
    EXPECT_FALSE(Body<icall::GraphicsFormatUtility_IsSRGBFormat>()(Body<icall::GraphicsFormatUtility_GetGraphicsFormat_Native_TextureFormat>()(kTexFormatRGBA32, false)));
    // Values outside the table are no format, not a read past it.
    EXPECT_FALSE(Body<icall::GraphicsFormatUtility_IsSRGBFormat>()(100000));
    EXPECT_EQ(Body<icall::GraphicsFormatUtility_GetRenderTextureFormat>()(-3), 0);
}

TEST_F(TextureBindingsTest, RenderTextureDepthBitsSelectTheDepthFormat)
{
    System::Object* managed = NewUnbound("RederEngine", "RenderTexture");
    Body<icall::RenderTexture_Internal_Create>()(managed);
    auto* texture = static_cast<RenderTexture*>(GetCachedPtr(managed));
    ASSERT_NE(texture, nullptr);
    const std::pair<int, int> cases[] = {{24, 2}, {16, 1}, {0, 0}, {-1, 0}};
    for (auto [bits, format] : cases)
    {
        Body<icall::RenderTexture_set_depth>()(managed, bits);
        EXPECT_EQ(texture->GetRenderTextureDesc().depthFormat, format) << bits;
    }
}

TEST_F(TextureBindingsTest, RenderTextureDescriptorCrossesWholeAndSettersRefuseOnceCreated)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxRenderTextureSize = 4096;
    caps.npotRT = 2;
    caps.formatCaps[int(GetGraphicsFormat(RenderTextureFormat(0), false))] = ~0u;
    caps.formatCaps[int(GetGraphicsFormat(RenderTextureFormat(1), false))] = ~0u;
    System::Object* managed = NewUnbound("RederEngine", "RenderTexture");
    Body<icall::RenderTexture_Internal_Create>()(managed);
    auto* texture = static_cast<RenderTexture*>(GetCachedPtr(managed));

    icall::RenderTextureDescriptorABI descriptor{};
    Body<icall::RenderTexture_GetDescriptor_Injected>()(managed, &descriptor);
    descriptor.width = 64;
    descriptor.height = 32;
    descriptor.depthFormat = 0;
    Body<icall::RenderTexture_SetRenderTextureDescriptor_Injected>()(managed, &descriptor);
    EXPECT_EQ(Body<icall::RenderTexture_get_width>()(managed), 64);
    EXPECT_EQ(Body<icall::RenderTexture_get_height>()(managed), 32);
    icall::RenderTextureDescriptorABI back{};
    Body<icall::RenderTexture_GetDescriptor_Injected>()(managed, &back);
    EXPECT_EQ(back.depthFormat, 0);
    EXPECT_NE(back.flags & kRTFromScript, 0);

    ASSERT_TRUE(texture->Create());
    m_Log.Clear();
    Body<icall::RenderTexture_set_width>()(managed, 128);
    EXPECT_EQ(Body<icall::RenderTexture_get_width>()(managed), 64);
    EXPECT_TRUE(m_Log.HasMessage("Setting width of already created render texture is not supported!"));
}
} // namespace
