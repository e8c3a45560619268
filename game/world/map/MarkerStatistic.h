#pragma once
#include "api/animation/Animation.h"
#include "api/core/Material.h"
#include "api/core/Mesh.h"
#include "api/core/Sprite.h"
#include "api/particles/ParticleSystem.h"
#include "game/characters/pose/PoseRendererLink.h"
#include "game/characters/pose/PoseRendererGroup.h"
#include "game/characters/pose/PoseElementAttachment.h"
#include "game/director/values/ValueStore.h"
#include "game/framework/timing/TimerService.h"
#include "game/services/input/TouchTarget.h"
#include "game/world/level/LevelAddress.h"

class MapSession;
class PoseMeshRenderer;

struct MarkerMath
{
    // ceil((10 t + 1) / 11), in float as the game computes it.
    static int32_t RequiredCount(int32_t total);
    // 0 for no total; else ((11 c - 1) div t) tenths, the division truncating toward zero.
    static float Fraction(int32_t total, int32_t count);
};

// One statistic of a marker's definition: the kind chooses the icon variant.
class MarkerStatistic final : public System::Object
{
    REDER_CLASS(MarkerStatistic, System::Object);
    int32_t kind;
    // The objective's target value.
    float target;
};
