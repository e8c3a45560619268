#include "game/session/config/PlatformPaths.h"

#include "game/services/input/ConfigPaths.h"
#include <cmath>
#include <limits>
#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"

using RederEngine::Vector2;

namespace
{
constexpr float kGameConfigDegreesToRadians = 0.017453292f;

Vector2 GameConfigDirectionOf(float degrees)
{
    const float radians = degrees * kGameConfigDegreesToRadians;
    return {std::cos(radians), std::sin(radians)};
}
} // namespace
void DirectionSet::Prepare()
{
    const int32_t count = angles->get_Length();
    directions = System::Array<Vector2>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*directions)[i] = GameConfigDirectionOf((*angles)[i]);
    cotangents = System::Array<float>::New(count > 0 ? count - 1 : 0);
    for (int32_t k = 0; k + 1 < count; ++k)
        (*cotangents)[k] = 1.0f / std::tan((*boundaries)[k] * kGameConfigDegreesToRadians);
    defaultDirection = GameConfigDirectionOf(defaultAngle);
}

Vector2 DirectionSet::Snap(float x, float y, float c)
{
    if (directions->get_Length() == 1)
    {
        if (std::fabs(c) < 0.05f)
            return {0.0f, 1.0f};
        return {std::copysign(defaultDirection.x, c), defaultDirection.y};
    }
    // x / |y| is +infinity for y = 0 and x > 0: the first finite cotangent wins then.
    const float ratio = x / std::fabs(y);
    for (int32_t i = 0; i < cotangents->get_Length(); ++i)
        if ((*cotangents)[i] < ratio)
            return (*directions)[i];
    return (*directions)[directions->get_Length() - 1];
}

void PlatformPaths::Resolve(int32_t platformCode)
{
    if (!enabled)
        return;
    Ref<PlatformPathEntry> entry;
    for (int32_t i = 0; entries.Get() && i < entries->get_Length(); ++i)
        if ((*entries)[i]->platform == platformCode)
        {
            entry = (*entries)[i];
            break;
        }
    if (entry.Get() == nullptr)
    {
        enabled = false;
        return;
    }
    Ref<System::String> file = System::String::Concat(RederEngine::Application::get_dataPath(), entry->dataSubPath);
    try
    {
        resolvedPath = ConfigPaths::FindPathSetting(file, entry->fileKeyPath);
    }
    catch (const ThrownException& thrown)
    {
        // The rest of the start-up goes on; only the platform paths stay off.
        RederEngine::Debug::LogError(System::String::Concat(System::String::Concat(Str("GameConfig: cannot read the platform data file "), file),
                                                            Str(": "), thrown.GetException()->get_Message()));
        resolvedPath = nullptr;
        enabled = false;
        return;
    }
    if (resolvedPath.Get() == nullptr)
    {
        enabled = false;
        return;
    }
    streamingPath = System::String::Concat(RederEngine::Application::get_streamingAssetsPath(), entry->streamingSubPath);
}

REDER_CLASS_BEGIN(DirectionSet, "", "DirectionSet")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(angles);
    REDER_FIELD(boundaries);
    REDER_FIELD(directions);
    REDER_FIELD(cotangents);
    REDER_FIELD(defaultAngle);
    REDER_FIELD(defaultDirection);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Prepare);
    REDER_METHOD(Snap);
REDER_CLASS_END()
REDER_CLASS_BEGIN(PlatformPathEntry, "", "PlatformPathEntry")
    REDER_FIELD(dataSubPath);
    REDER_FIELD(streamingSubPath);
    REDER_FIELD(fileKeyPath);
    REDER_FIELD(platform);
REDER_CLASS_END()
REDER_CLASS_BEGIN(PlatformPaths, "", "PlatformPaths")
    REDER_FIELD(enabled);
    REDER_FIELD(entries);
    REDER_FIELD(resolvedPath);
    REDER_FIELD(streamingPath);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Resolve);
REDER_CLASS_END()
