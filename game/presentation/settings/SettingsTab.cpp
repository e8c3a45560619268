#include "game/presentation/settings/SettingsTab.h"
#include "game/presentation/settings/SettingsMenu.h"

#include "api/animation/Animation.h"
#include "api/core/Camera.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/core/Time.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/world/content/AssetRegistry.h"
#include "game/services/audio/SoundKit.h"
#include "game/framework/localisation/LocalisationEntry.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/timing/TimerService.h"
#include "game/presentation/input/GameInput.h"
#include "game/world/mapelements/MenuNavigator.h"
#include "game/presentation/screens/SafeAreaInsets.h"
#include "game/presentation/settings/ScrollPage.h"
#include "game/presentation/settings/SettingsRow.h"
#include "game/presentation/settings/TwoTogglesPage.h"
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
