// RederEngine.RectTransform: the transform of a user-interface element. The engine calls
// SendReapplyDrivenProperties when a rect transform's driven values must be applied again; the
// layout code that drives them subscribes to reapplyDrivenProperties.
#pragma once
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

namespace RederEngine
{
class RectTransform : public Transform
{
    REDER_CLASS(RectTransform, Transform);

    class ReapplyDrivenProperties final : public DelegateOf<ReapplyDrivenProperties, void(Ref<RectTransform>)>
    {
        REDER_CLASS(ReapplyDrivenProperties, System::MulticastDelegate);
    };

    struct Statics
    {
        Ref<ReapplyDrivenProperties> reapplyDrivenProperties;
    };

    static void add_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> handler);
    static void remove_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> handler);
    // Runs the subscribers with the rect transform; nothing when there are none.
    static void SendReapplyDrivenProperties(Ref<RectTransform> driven);
};
} // namespace RederEngine
