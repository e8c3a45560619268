// A game script beside a live skeleton: every `every` frames says on the console which animation
// its first track plays and at what time, where a bone stands and what a slot shows, so a
// headless run shows a skeleton read from its bundle and posed.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "platform/linux/skeleton/SkeletonKit.h"

class SkeletonReporter : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SkeletonReporter, RederEngine::MonoBehaviour);
    void ctor() { every = 30; }

    void Start();
    void LateUpdate();

    Ref<Spine::SkeletonAnimation> target;
    Ref<System::String> bone;
    int32_t slot;
    int32_t every;

private:
    int32_t m_Frame;
};
