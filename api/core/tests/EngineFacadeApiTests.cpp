// The thin classes over the engine's renderers, shaders, GUI layers, text assets and movies: what
// each adds before its internal call (a dropped coordinate, default arguments), with the engine's
// side as recorders.
#include <gtest/gtest.h>
#include <string>
#include "api/core/GUILayer.h"
#include "api/core/Handheld.h"
#include "api/core/Renderer.h"
#include "api/core/Shader.h"
#include "api/core/TextAsset.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/bindings/RendererABI.h"
#include "engine/scripting/bindings/ResourcesABI.h"
#include "engine/scripting/bindings/ShaderABI.h"
#include "engine/scripting/bindings/TouchScreenKeyboardABI.h"
#include "engine/scripting/runtime/ManagedNew.h"

using namespace RederEngine;
using ApiTests::AnsweredInternalCall;

namespace
{
struct FacadeRecord
{
    std::string text;
    float values[4];
    int32_t numbers[2];
};
FacadeRecord s_Facade;

std::string FacadeText(ManagedStringRef text)
{
    return text.string != nullptr ? static_cast<System::String*>(text.string)->ToUtf8() : std::string("null");
}

class EngineFacadeApi : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Facade = {};
        AnsweredInternalCall<icall::GUILayer_HitTest_Injected>::Enter([](System::Object*, const icall::Vector2ABI* position) -> System::Object* {
            s_Facade.values[0] = position->x;
            s_Facade.values[1] = position->y;
            return nullptr;
        });
        AnsweredInternalCall<icall::Handheld_PlayFullScreenMovie_Bindings_Injected>::Enter(
            [](ManagedStringRef path, const icall::MovieColorABI* color, int32_t controlMode, int32_t scalingMode) {
                s_Facade.text = FacadeText(path);
                s_Facade.values[0] = color->r;
                s_Facade.values[3] = color->a;
                s_Facade.numbers[0] = controlMode;
                s_Facade.numbers[1] = scalingMode;
                return true;
            });
        AnsweredInternalCall<icall::LineRenderer_set_positionCount>::Enter([](System::Object*, int32_t count) { s_Facade.numbers[0] = count; });
        AnsweredInternalCall<icall::LineRenderer_SetPosition_Injected>::Enter([](System::Object*, int32_t index, const icall::Vector3ABI* point) {
            s_Facade.numbers[1] = index;
            s_Facade.values[2] = point->z;
        });
        AnsweredInternalCall<icall::Shader_Find>::Enter([](ManagedStringRef name) -> System::Object* {
            s_Facade.text = FacadeText(name);
            return nullptr;
        });
        AnsweredInternalCall<icall::TextAsset_get_text>::Enter([](System::Object*) -> System::String* { return Str("line one").Get(); });
    }
};

TEST_F(EngineFacadeApi, MembersPassTheirArgumentsOn)
{
    Ref<GUILayer> layer = New<GUILayer>();
    EXPECT_EQ(nullptr, layer->HitTest(Vector3{3, 4, 5}).Get());
    EXPECT_EQ(3.0f, s_Facade.values[0]);
    EXPECT_EQ(4.0f, s_Facade.values[1]);

    EXPECT_TRUE(Handheld::PlayFullScreenMovie(Str("intro.mp4")));
    EXPECT_EQ("intro.mp4", s_Facade.text);
    EXPECT_EQ(0.0f, s_Facade.values[0]) << "black";
    EXPECT_EQ(1.0f, s_Facade.values[3]);
    EXPECT_EQ(int32_t(FullScreenMovieControlMode::Full), s_Facade.numbers[0]);
    EXPECT_EQ(int32_t(FullScreenMovieScalingMode::AspectFit), s_Facade.numbers[1]);

    Ref<LineRenderer> line = New<LineRenderer>();
    line->SetPointCount(7);
    EXPECT_EQ(7, s_Facade.numbers[0]);
    line->SetPosition(6, Vector3{1, 2, 9});
    EXPECT_EQ(6, s_Facade.numbers[1]);
    EXPECT_EQ(9.0f, s_Facade.values[2]);

    EXPECT_EQ(nullptr, Shader::Find(Str("Sprites/Default")).Get());
    EXPECT_EQ("Sprites/Default", s_Facade.text);

    EXPECT_EQ("line one", New<TextAsset>()->ToString()->ToUtf8());
}
} // namespace
