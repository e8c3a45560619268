// The builder of sprite elements, into the shared sprite batch or as objects. Only its two
// class-wide switches are here so far; the developer overlay writes them.
#pragma once
#include "api/core/MonoBehaviour.h"

class SpriteMeshBuilder final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SpriteMeshBuilder, RederEngine::MonoBehaviour);
    struct Statics
    {
        // Sprite elements go into the shared sprite batch.
        bool batchSprites;
        // In the batch path, an element's second sprite layer goes in too.
        bool batchSecondLayer;
        static void cctor(Statics& statics);
    };
};
