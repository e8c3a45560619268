// A sample script that turns the texture mip streaming on and squeezes its budget: every ten
// Updates it says which top level its texture has and which one the streaming wants, then the
// budget goes down to a few kilobytes and back up.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/Texture.h"

class StreamingProbe : public RederEngine::MonoBehaviour
{
    REDER_CLASS(StreamingProbe, RederEngine::MonoBehaviour);

    Ref<RederEngine::Texture2D> texture;

    void Start();
    void Update();

private:
    int32_t m_Updates;
};
