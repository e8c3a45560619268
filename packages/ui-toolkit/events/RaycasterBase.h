// RederEngine.UI.RaycasterBase: what lies under a pointer, for one kind of target; every enabled
// raycaster is listed in RaycasterRegistry, which the event system asks in turn.
#pragma once
#include <cstdint>
#include <limits>
#include "api/core/Camera.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "packages/ui-toolkit/core/UIComponent.h"

namespace RederEngine::UI
{
class PointerEventRecord;
struct RaycastResult;

class RaycasterBase : public UIComponent
{
    REDER_CLASS(RaycasterBase, UIComponent);

    // Appends this raycaster's hits for the pointer.
    virtual void Raycast(Ref<PointerEventRecord> pointer, Ref<System::Collections::Generic::List<RaycastResult>> results) = 0;
    // The camera the pointer is cast through; may be none.
    virtual Ref<Camera> EventCamera() = 0;
    // Obsolete: "Please use sortOrderPriority and renderOrderPriority".
    virtual int32_t Priority() { return 0; }
    virtual int32_t get_sortOrderPriority() { return std::numeric_limits<int32_t>::min(); }
    virtual int32_t get_renderOrderPriority() { return std::numeric_limits<int32_t>::min(); }
    Ref<System::String> ToString() override;

    void OnEnable() override;
    void OnDisable() override;
};

class RaycasterRegistry final : public System::Object
{
    REDER_CLASS(RaycasterRegistry, System::Object);

    struct Statics
    {
        Ref<System::Collections::Generic::List<RaycasterBase>> s_Raycasters;
        static void cctor(Statics& statics);
    };

    static void Add(Ref<RaycasterBase> raycaster);
    static void Remove(Ref<RaycasterBase> raycaster);
    // The list itself, in registration order.
    static Ref<System::Collections::Generic::List<RaycasterBase>> All() { return StaticsOf<RaycasterRegistry>().s_Raycasters; }
};
} // namespace RederEngine::UI
