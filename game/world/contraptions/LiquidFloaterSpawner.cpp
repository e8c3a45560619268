#include "game/world/contraptions/LiquidFloaterSpawner.h"
#include "game/world/contraptions/LiquidBody.h"

#include <algorithm>
#include "api/core/Debug.h"
#include "api/core/Random.h"
#include "api/core/Texture.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/config/GameConfig.h"

using RederEngine::Random;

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
