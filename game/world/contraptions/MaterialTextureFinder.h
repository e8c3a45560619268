// Finds the material whose main texture a requested name names.
#pragma once
#include "api/core/Material.h"
#include "game/world/contraptions/LiquidFloaterSpawner.h"

class TextureRequest final : public System::Object
{
    REDER_CLASS(TextureRequest, System::Object);
    Ref<RederEngine::Material> material;
    int32_t width;
    int32_t height;
};

class MaterialTextureFinder final : public System::Object
{
    REDER_CLASS(MaterialTextureFinder, System::Object);
    static constexpr const char* kMainTexture = "_MainTex";
    // The material whose main texture has the bare file name of the requested name; null with an
    // error logged when none has.
    static Ref<RederEngine::Material> Find(Ref<MaterialHolder> holder, Ref<TextureRequest> request, Ref<System::String> name);
    static Ref<System::String> BareName(Ref<System::String> path);
};
