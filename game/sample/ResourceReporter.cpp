#include "game/sample/ResourceReporter.h"

#include <cstdint>
#include <cstdio>
#include "api/core/Material.h"
#include "api/core/Resources.h"
#include "api/core/Sprite.h"
#include "api/core/TextAsset.h"
#include "api/core/Texture.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/sample/SampleHash.h"

namespace
{
// Over the bytes, as the tests compute it over the pixels they wrote.
uint32_t HashBytes(Ref<System::Array<uint8_t>> bytes)
{
    return Fnv1a(std::string_view(reinterpret_cast<const char*>(bytes->begin()), static_cast<size_t>(bytes->get_Length())));
}

Ref<RederEngine::Object> Load(Ref<System::String> name)
{
    if (name == nullptr)
        return nullptr;
    Ref<RederEngine::Object> found = RederEngine::Resources::Load(name);
    if (RederEngine::Object::OperatorEquals(found, nullptr))
        std::printf("ResourceReporter: nothing named %s\n", name->ToUtf8().c_str());
    return found;
}
} // namespace

void ResourceReporter::Update()
{
    if (m_Reported)
        return;
    m_Reported = true;
    if (Ref<RederEngine::Texture2D> texture = Cast<RederEngine::Texture2D>(Load(textureName)); texture != nullptr)
        std::printf("ResourceReporter: texture %dx%d pixels %08x\n", texture->get_width(), texture->get_height(),
                    HashBytes(texture->GetRawTextureData()));
    if (Ref<RederEngine::Sprite> sprite = Cast<RederEngine::Sprite>(Load(spriteName)); sprite != nullptr)
    {
        const RederEngine::Rect rect = sprite->get_rect();
        const RederEngine::Vector2 pivot = sprite->get_pivot();
        std::printf("ResourceReporter: sprite rect (%.1f, %.1f, %.1f, %.1f) pivot (%.2f, %.2f) ppu %.1f\n", rect.m_XMin, rect.m_YMin, rect.m_Width,
                    rect.m_Height, pivot.x, pivot.y, sprite->get_pixelsPerUnit());
    }
    if (Ref<RederEngine::Material> material = Cast<RederEngine::Material>(Load(materialName)); material != nullptr)
    {
        const RederEngine::Color color = material->GetColor(Str("_Color"));
        std::printf("ResourceReporter: material _Color (%.2f, %.2f, %.2f, %.2f)\n", color.r, color.g, color.b, color.a);
    }
    if (Ref<RederEngine::TextAsset> text = Cast<RederEngine::TextAsset>(Load(textName)); text != nullptr)
        std::printf("ResourceReporter: text \"%s\"\n", text->get_text()->ToUtf8().c_str());
}

REDER_CLASS_BEGIN(ResourceReporter, "", "ResourceReporter")
    REDER_FIELD(textureName);
    REDER_FIELD(spriteName);
    REDER_FIELD(materialName);
    REDER_FIELD(textName);
    REDER_FIELD_ACCESS(m_Reported, kFieldPrivate);
    REDER_METHOD(Update);
REDER_CLASS_END()
