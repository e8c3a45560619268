#include "game/services/assets/RegionPair.h"

#include "game/services/assets/RegionIndex.h"

#include <limits>
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedHashSet.h"

using System::Collections::Generic::HashSet;
using System::Collections::Generic::List;
REDER_VALUE_TYPE_BEGIN(RegionPair, "", "RegionPair")
    REDER_FIELD(item);
    REDER_FIELD(entered);
REDER_VALUE_TYPE_END()
REDER_CLASS_BEGIN(IRegionListener, "", "IRegionListener")
    REDER_METHOD(OnRegionOverlap);
REDER_CLASS_END()
