// The platform's data folders from its data file, and the direction sets kept beside them.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"

class DirectionSet final : public System::Object
{
    REDER_CLASS(DirectionSet, System::Object);

    void ctor() { defaultAngle = 45.0f; }
    // IndexOutOfRangeException when there are more angles than boundaries plus one.
    void Prepare();
    RederEngine::Vector2 Snap(float x, float y, float c);

    Ref<System::Array<float>> angles;     // degrees
    Ref<System::Array<float>> boundaries; // degrees
    Ref<System::Array<RederEngine::Vector2>> directions;
    Ref<System::Array<float>> cotangents;
    float defaultAngle;
    RederEngine::Vector2 defaultDirection;
};

class PlatformPathEntry final : public System::Object
{
    REDER_CLASS(PlatformPathEntry, System::Object);
    Ref<System::String> dataSubPath;
    Ref<System::String> streamingSubPath;
    Ref<System::String> fileKeyPath;
    int32_t platform;
};

class PlatformPaths final : public System::Object
{
    REDER_CLASS(PlatformPaths, System::Object);

    void ctor() { entries = System::Array<PlatformPathEntry>::New(0); }
    // A missing entry, a data file without the key, or one that cannot be read leaves the paths
    // disabled; the last is logged naming the file.
    // The folder comes from the data file's path setting (ConfigPaths).
    void Resolve(int32_t platformCode);

    bool enabled;
    Ref<System::Array<PlatformPathEntry>> entries;
    Ref<System::String> resolvedPath;
    Ref<System::String> streamingPath;
};
