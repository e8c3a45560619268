// A region listener for tests: notes "NAME+OTHER" or "NAME-OTHER" for each report.
#pragma once
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/services/assets/RegionPair.h"

namespace CharacterTests
{
class RegionLog final : public System::Object, public IRegionListener
{
    REDER_CLASS(RegionLog, System::Object);
    void OnRegionOverlap(RegionPair pair) override;
    Ref<System::String> name;
    Ref<System::Collections::Generic::List<System::String>> notes;
};
} // namespace CharacterTests
