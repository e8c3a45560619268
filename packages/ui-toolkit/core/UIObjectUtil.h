// RederEngine.UI.UIObjectUtil: how the toolkit destroys the objects it made for itself.
#pragma once
#include "api/core/Object.h"

namespace RederEngine::UI
{
class UIObjectUtil final : public System::Object
{
    REDER_CLASS(UIObjectUtil, System::Object);

    // At the end of the frame, so a renderer that still holds the object this frame draws safely.
    static void SafeDestroy(Ref<RederEngine::Object> object);
    // A game object leaves its parent first, so the hierarchy no longer shows it this frame;
    // outside play mode the object goes at once.
    static void DestroyDetached(Ref<RederEngine::Object> object);
};
} // namespace RederEngine::UI
