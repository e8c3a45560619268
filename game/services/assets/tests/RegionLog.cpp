#include "game/services/assets/tests/RegionLog.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/assets/RegionIndex.h"

namespace CharacterTests
{
void RegionLog::OnRegionOverlap(RegionPair pair)
{
    Ref<RegionLog> other = As<RegionLog>(pair.item->owner);
    const std::string text = name->ToUtf8() + (pair.entered ? "+" : "-") + (other ? other->name->ToUtf8() : "region");
    notes->Add(Str(text.c_str()));
}
} // namespace CharacterTests

REDER_CLASS_BEGIN(CharacterTests::RegionLog, "CharacterTests", "RegionLog")
    REDER_IMPLEMENTS(IRegionListener);
    REDER_FIELD(name);
    REDER_FIELD(notes);
    REDER_METHOD(OnRegionOverlap);
REDER_CLASS_END()
