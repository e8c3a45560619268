// TransitionCover: the screen transition's cover graphic: an overlay canvas above every other
// with one image across the whole screen, built on first need. The image takes every pointer
// while it shows, so nothing under the cover reacts during a change.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"

namespace RederEngine::UI
{
class Image;
}

class TransitionCover final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TransitionCover, RederEngine::MonoBehaviour);
    static constexpr int32_t kSortingOrder = 32000;
    static constexpr const char* kImageName = "Cover";

    void ctor();
    // Builds the canvas and the image unless they are built already.
    void EnsureBuilt();
    bool get_IsBuilt();

    RederEngine::Color color;
    Ref<RederEngine::UI::Image> image;
};
