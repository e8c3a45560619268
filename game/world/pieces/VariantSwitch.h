// The owner's variant switch and its change event.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedClassDeclaration.h"
#include "engine/scripting/runtime/Ref.h"

// The owner's variant switch: its current variant and the listeners told of each change with the
// change's fade duration.
class VariantHandler final : public DelegateOf<VariantHandler, void(int32_t, float)>
{
    REDER_CLASS(VariantHandler, System::MulticastDelegate);
};

class VariantSwitch final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(VariantSwitch, RederEngine::MonoBehaviour);
    int32_t get_Current() const { return current; }
    void AddListener(Ref<VariantHandler> listener);
    void Switch(int32_t index, float duration);

    int32_t current;
    Ref<VariantHandler> listeners;
};
