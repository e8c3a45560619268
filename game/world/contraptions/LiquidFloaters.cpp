#include "game/world/contraptions/LiquidFloaters.h"

#include <algorithm>
#include "api/core/Debug.h"
#include "api/core/Random.h"
#include "api/core/Texture.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/contraptions/LiquidBody.h"
#include "game/director/context/GameConfig.h"

using RederEngine::Random;

namespace
{
bool FloaterAlive(const Ref<RederEngine::Object>& object)
{
    return RederEngine::Object::OperatorBool(object);
}
} // namespace

void LiquidFloaterSpawner::Spawn()
{
    if (groups && groups->get_Count() > 0)
    {
        float bottom = 0.0f;
        for (int32_t k = 0; liquid->outline && k < liquid->outline->get_Length(); ++k)
            bottom = std::min(bottom, (*liquid->outline)[k].y);
        swimArea = HerdTriggerStrip::Create(liquid, kSwimTop, kSwimDepthShare * bottom);
        for (int32_t g = 0; g < groups->get_Count(); ++g)
        {
            Ref<FloaterGroup> group = groups->get_Item(g);
            Ref<HerdAnimal> previous;
            for (int32_t i = 0; i < group->count; ++i)
            {
                Ref<HerdAnimal> floater = Cast<HerdAnimal>(RederEngine::Object::Instantiate((*GameConfig::get_Instance()->floaterTable)[static_cast<int32_t>(group->kind)]));
                floater->strip = swimArea;
                floater->get_transform()->SetParent(liquid->root, false);
                if (!previous)
                    floater->InitLeader(group->y, group->xFrom, group->xTo - group->xFrom);
                else
                    floater->InitFollower(previous, Random::Range(kMinSpacing, kMaxSpacing), Random::Range(-kMaxRise, kMaxRise));
                previous = floater;
            }
        }
    }
    liquid->Rebuild();
    liquid->renderer->set_sortingOrder(0);
}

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

REDER_CLASS_BEGIN(FloaterGroup, "", "FloaterGroup")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(kind);
    REDER_FIELD(count);
    REDER_FIELD(y);
    REDER_FIELD(xFrom);
    REDER_FIELD(xTo);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(LiquidFloaterSpawner, "", "LiquidFloaterSpawner")
    REDER_FIELD(liquid);
    REDER_FIELD(groups);
    REDER_FIELD(unusedSpacing);
    REDER_FIELD(swimArea);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Spawn);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MaterialHolder, "", "MaterialHolder")
    REDER_FIELD(materials);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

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
