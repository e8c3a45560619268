// The texture finder on textured materials: the shape world has shaders with a main texture.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Material.h"
#include "api/core/Texture.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/contraptions/LiquidFloaterSpawner.h"
#include "game/world/contraptions/MaterialTextureFinder.h"
#include "game/world/shapes/tests/ShapeWorld.h"

namespace ShapeTests
{
namespace
{
class TextureFinderTest : public ShapeWorldTest
{
protected:
    Ref<RederEngine::Material> Textured(const char* name, int32_t width, int32_t height)
    {
        Ref<RederEngine::Material> material = MakeMaterial(width, height);
        material->GetTexture(Str(MaterialTextureFinder::kMainTexture))->set_name(Str(name));
        return material;
    }
    Ref<MaterialHolder> Holder(std::initializer_list<Ref<RederEngine::Material>> materials)
    {
        Ref<MaterialHolder> holder = New<RederEngine::GameObject>(Str("holder"))->AddComponent<MaterialHolder>();
        holder->materials = System::Array<RederEngine::Material>::New(static_cast<int32_t>(materials.size()));
        int32_t i = 0;
        for (const Ref<RederEngine::Material>& material : materials)
            (*holder->materials)[i++] = material;
        return holder;
    }
};

TEST_F(TextureFinderTest, TheMaterialShowingTheBareNameIsChosenAndGivesItsSizeUnlessTheRequestHasOne)
{
    Ref<RederEngine::Material> rock = Textured("rock", 4, 4);
    Ref<RederEngine::Material> surface = Textured("surface", 32, 16);
    Ref<MaterialHolder> holder = Holder({rock, surface});
    Ref<TextureRequest> request = New<TextureRequest>();
    EXPECT_EQ(MaterialTextureFinder::Find(holder, request, Str("levels/water/surface.png")).Get(), surface.Get());
    EXPECT_EQ(request->material.Get(), surface.Get());
    EXPECT_EQ(request->width, 32);
    EXPECT_EQ(request->height, 16);

    Ref<TextureRequest> sized = New<TextureRequest>();
    sized->width = 5;
    sized->height = 7;
    MaterialTextureFinder::Find(holder, sized, Str("surface"));
    EXPECT_EQ(sized->width, 5) << "a request with both sizes keeps them";
    EXPECT_EQ(sized->height, 7);
}

TEST_F(TextureFinderTest, AMaterialWithoutAMainTextureEndsTheSearchWithAnError)
{
    Ref<RederEngine::Material> bare = New<RederEngine::Material>(MakeShader("Test/Bare"));
    Ref<MaterialHolder> holder = Holder({bare, Textured("surface", 8, 8)});
    LogCapture log;
    Ref<TextureRequest> request = New<TextureRequest>();
    EXPECT_EQ(MaterialTextureFinder::Find(holder, request, Str("surface")).Get(), nullptr);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(request->material.Get(), nullptr) << "the later match is never reached";
}
} // namespace
} // namespace ShapeTests
