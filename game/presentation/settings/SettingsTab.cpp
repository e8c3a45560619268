#include "game/presentation/settings/SettingsTab.h"

#include "api/animation/Animation.h"
#include "api/core/Camera.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/core/Time.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/presentation/settings/SettingsRow.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/core/Toggle.h"
#include "packages/ui-toolkit/events/EventSystem.h"
#include "packages/ui-toolkit/events/PointerModuleBase.h"

namespace UI = RederEngine::UI;
using RowList = System::Collections::Generic::List<SettingsRow>;

REDER_CLASS_BEGIN(SettingsTab, "", "SettingsTab")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(toggle);
    REDER_FIELD(titleKey);
REDER_CLASS_END()
