// Scripts' cube maps over the registered texture bodies: format checks that fail leave a live
// reference without native texture and log, native creation failures raise RederException.
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>
#include "api/core/Cubemap.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/render/tests/ScriptRenderBindingsFixture.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/TextureABI.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/textures/Cubemap.h"
#include "engine/render/bindings/TextureBindings.h"

namespace
{
namespace api = RederEngine;

// An uncompressed format the test device cannot sample.
constexpr auto kUnsupportedUncompressed = api::TextureFormat::RGBAFloat;

class CubemapApiTest : public ScriptRenderBindingsTest
{
protected:
    void SetUp() override
    {
        ScriptRenderBindingsTest::SetUp();
        static std::once_flag once;
        std::call_once(once, [] {
            RegisterDebugInternalCalls();
            RegisterObjectInternalCalls();
            RegisterSystemInfoInternalCalls();
            RegisterTextureInternalCalls();
            RegisterCubemapInternalCalls();
            RegisterGraphicsFormatUtilityInternalCalls();
        });
        // The device samples RGBA32 in both colour spaces.
        for (GraphicsFormat format : {GetGraphicsFormat(4, false), GetGraphicsFormat(4, true)})
            GetGraphicsCaps().formatCaps[int(format)] = ~0u;
    }
    void TearDown() override
    {
        for (System::Object* made : m_Made)
            if (Object* native = static_cast<Object*>(GetCachedPtr(made)))
                DestroyObject(native);
        m_Made.clear();
        ResetGraphicsCaps();
        ScriptRenderBindingsTest::TearDown();
    }

    template<class T, class... A>
    Ref<T> Make(A... arguments)
    {
        Ref<T> made = New<T>(arguments...);
        m_Made.push_back(made.Get());
        return made;
    }
    static size_t ErrorsContaining(const LogCapture& log, const std::string& text)
    {
        size_t count = 0;
        for (const CapturedLogRecord& record : log.Records())
            count += record.type == LogType::Error && record.message.find(text) != std::string::npos;
        return count;
    }

private:
    std::vector<System::Object*> m_Made;
};

TEST_F(CubemapApiTest, ACubemapIsMadeInTheConvertedFormatAndFailuresRaise)
{
    LogCapture log;
    Ref<api::Cubemap> cubemap = Make<api::Cubemap>(8, api::TextureFormat::RGBA32, 0);
    auto* native = static_cast<::Cubemap*>(GetCachedPtr(cubemap.Get()));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(cubemap->get_width(), 8);
    EXPECT_EQ(native->GetTextureFormat(), 4);
    EXPECT_EQ(native->GetColorSpace(), 0) << "the texture-format forms convert with sRGB off";

    Ref<api::Cubemap> byGraphicsFormat = Make<api::Cubemap>(4, int32_t(GetGraphicsFormat(4, true)), 0);
    ASSERT_NE(GetCachedPtr(byGraphicsFormat.Get()), nullptr);
    EXPECT_EQ(static_cast<::Cubemap*>(GetCachedPtr(byGraphicsFormat.Get()))->GetColorSpace(), 1);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();

    // Faces the engine refuses: not a power of two, and wider than any device allows.
    for (int32_t width : {6, 16385})
    {
        const std::string thrown = ThrownText([&] { Make<api::Cubemap>(width, api::TextureFormat::RGBA32, 0); });
        EXPECT_EQ(thrown.rfind("RederEngine.RederException", 0), 0u) << width << ": " << thrown;
    }
}

TEST_F(CubemapApiTest, AnUnsupportedFormatLogsAndLeavesNoNativeTexture)
{
    LogCapture log;
    Ref<api::Cubemap> byTextureFormat;
    Ref<api::Cubemap> byGraphicsFormat;
    Ref<api::CubemapArray> array;
    EXPECT_EQ(ThrownText([&] {
                  byTextureFormat = Make<api::Cubemap>(8, kUnsupportedUncompressed, 0);
                  byGraphicsFormat = Make<api::Cubemap>(8, int32_t(kGraphicsFormatTableSize) + 5, 0);
                  array = Make<api::CubemapArray>(8, 2, kUnsupportedUncompressed, 0);
              }),
              "");
    for (System::Object* made : std::vector<System::Object*>{byTextureFormat.Get(), byGraphicsFormat.Get(), array.Get()})
    {
        ASSERT_NE(made, nullptr) << "the reference stays";
        EXPECT_EQ(GetCachedPtr(made), nullptr);
    }
    EXPECT_EQ(ErrorsContaining(log, "Texture creation failed."), 3u) << log.ConsoleText();
}

// The array's engine side is answered here: the player's classes of this program have no cube
// arrays.
struct ArraySide
{
    static inline std::vector<std::string> calls;
};

TEST_F(CubemapApiTest, ACubemapArrayConvertsUnlessLinearAndRaisesWhenRefused)
{
    ArraySide::calls.clear();
    EnterInternalCall<icall::CubemapArray_Internal_CreateImpl::Function>(
        icall::CubemapArray_Internal_CreateImpl::kName, [](System::Object*, int32_t ext, int32_t count, int32_t format, int32_t flags) {
            ArraySide::calls.push_back(std::to_string(ext) + " " + std::to_string(count) + " " + std::to_string(format) + " " + std::to_string(flags));
            return count <= 4;
        });
    New<api::CubemapArray>(8, 2, api::TextureFormat::RGBA32, 1);
    New<api::CubemapArray>(8, 3, api::TextureFormat::RGBA32, 0, true);
    New<api::CubemapArray>(8, 4, int32_t(GetGraphicsFormat(4, false)), 1);
    const std::string sRGB = std::to_string(int32_t(GetGraphicsFormat(4, true)));
    const std::string linear = std::to_string(int32_t(GetGraphicsFormat(4, false)));
    EXPECT_EQ(ArraySide::calls, (std::vector<std::string>{"8 2 " + sRGB + " 1", "8 3 " + linear + " 0", "8 4 " + linear + " 1"}));

    const std::string thrown = ThrownText([] { New<api::CubemapArray>(8, 5, api::TextureFormat::RGBA32, 0); });
    EXPECT_EQ(thrown.rfind("RederEngine.RederException", 0), 0u) << thrown;
}
} // namespace
