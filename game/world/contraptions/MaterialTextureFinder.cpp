#include "game/world/contraptions/MaterialTextureFinder.h"
#include "game/world/contraptions/LiquidFloaterSpawner.h"

#include <algorithm>
#include "api/core/Debug.h"
#include "api/core/Random.h"
#include "api/core/Texture.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedText.h"

using RederEngine::Random;

namespace
{
bool FloaterAlive(const Ref<RederEngine::Object>& object)
{
    return RederEngine::Object::OperatorBool(object);
}
} // namespace

Ref<System::String> MaterialTextureFinder::BareName(Ref<System::String> path)
{
    const std::string file = System::IO::Path::GetFileName(path)->ToUtf8();
    const size_t dot = file.rfind('.');
    return Str((dot == std::string::npos ? file : file.substr(0, dot)).c_str());
}

Ref<RederEngine::Material> MaterialTextureFinder::Find(Ref<MaterialHolder> holder, Ref<TextureRequest> request, Ref<System::String> name)
{
    const std::string wanted = BareName(name)->ToUtf8();
    for (int32_t i = 0; holder->materials && i < holder->materials->get_Length(); ++i)
    {
        Ref<RederEngine::Material> material = (*holder->materials)[i];
        Ref<RederEngine::Texture> texture = material->GetTexture(Str(kMainTexture));
        if (!FloaterAlive(texture))
        {
            RederEngine::Debug::LogError(Str(("MaterialTextureFinder: material " + material->get_name()->ToUtf8() + " has no main texture").c_str()),
                                         material);
            return nullptr;
        }
        if (texture->get_name()->ToUtf8() != wanted)
            continue;
        request->material = material;
        if (request->width <= 0 || request->height <= 0)
        {
            request->width = texture->get_width();
            request->height = texture->get_height();
        }
        return material;
    }
    RederEngine::Debug::LogError(Str(("MaterialTextureFinder: no material shows " + name->ToUtf8() + " on " + holder->get_name()->ToUtf8()).c_str()), holder);
    return nullptr;
}

REDER_CLASS_BEGIN(TextureRequest, "", "TextureRequest")
    REDER_FIELD(material);
    REDER_FIELD(width);
    REDER_FIELD(height);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(MaterialTextureFinder, "", "MaterialTextureFinder")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Find);
    REDER_METHOD(BareName);
REDER_CLASS_END()
