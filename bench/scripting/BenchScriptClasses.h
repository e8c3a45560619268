// The script classes the script-field benchmarks share: an engine object base and a class of 20
// mixed fields, and the scripting start-up that loads them.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace bench_scripts
{
struct Vector3
{
    float x, y, z;
};

class EngineObject : public System::Object
{
    REDER_CLASS(EngineObject, System::Object);
    void* m_CachedPtr;
};

class Mixed : public EngineObject
{
    REDER_CLASS(Mixed, EngineObject);
    int32_t a, b, c, d;
    float e, f, g, h;
    bool alive, visible;
    Ref<System::String> name, tag;
    Vector3 position, velocity;
    Ref<System::Array<int32_t>> ids, counts;
    Ref<System::Collections::Generic::List<float>> weights;
    int64_t big;
    double precise;
    uint8_t level;

    void ctor()
    {
        a = 1, b = 2, c = 3, d = 4;
        e = 0.5f, f = 1.5f, g = 2.5f, h = 3.5f;
        alive = true;
        name = Str("creature");
        tag = Str("enemy");
        position = {1, 2, 3};
        ids = System::Array<int32_t>::New(8);
        counts = System::Array<int32_t>::New(4);
        weights = New<System::Collections::Generic::List<float>>();
        for (int i = 0; i < 6; ++i)
            weights->Add(float(i));
        big = 1ll << 40;
        precise = 0.25;
        level = 3;
    }
};
} // namespace bench_scripts

REDER_VALUE_TYPE(bench_scripts::Vector3);

// Loads the two classes as engine and game assemblies and starts the script manager over them.
void StartBenchScripting();
