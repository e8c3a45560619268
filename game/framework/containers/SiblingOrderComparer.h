// SiblingOrderComparer: orders components by their transforms' places among their siblings.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedComparer.h"

class SiblingOrderComparer final : public System::Object, public System::Collections::Generic::IComparer<RederEngine::Component>
{
    REDER_CLASS(SiblingOrderComparer, System::Object);
    int32_t Compare(Ref<RederEngine::Component> a, Ref<RederEngine::Component> b) override;
};
