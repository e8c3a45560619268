#include "game/world/contraptions/ServiceClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/content/AssetLocationTable.h"
#include "game/session/config/LoadPlan.h"
#include "game/services/audio/AudioClipTable.h"
#include "game/services/audio/AudioClipTableContents.h"
#include "game/world/sound/ClipLoader.h"
#include "game/world/contraptions/AnimationStepPlayer.h"
#include "game/world/contraptions/CameraHoldPart.h"
#include "game/world/contraptions/FloatingTextService.h"
#include "game/world/contraptions/ShrinkAwayPart.h"
#include "game/world/contraptions/VideoVariantChooser.h"
#include "game/framework/stores/OptionRecord.h"
#include "game/framework/stores/OptionStore.h"
#include "game/framework/stores/PlatformOptions.h"
#include "game/framework/stores/SharedOptions.h"
#include "game/presentation/settings/ListedObjective.h"
#include "game/presentation/settings/ObjectiveListPanel.h"
#include "game/presentation/settings/OptionTogglePage.h"
#include "game/presentation/settings/ScrollPage.h"
#include "game/presentation/settings/SettingsTab.h"
#include "game/presentation/settings/SettingsMenu.h"
#include "game/presentation/settings/SettingsRow.h"
#include "game/presentation/settings/TwoTogglesPage.h"
#include "game/presentation/settings/ValueBar.h"

REDER_ASSEMBLY_BEGIN(RegisterServiceClasses)
    REDER_ASSEMBLY_CLASS(FloatingTextService);
    REDER_ASSEMBLY_CLASS(CameraHoldPart);
    REDER_ASSEMBLY_CLASS(ShrinkAwayPart);
    REDER_ASSEMBLY_CLASS(AnimationStep);
    REDER_ASSEMBLY_CLASS(AnimationStepPlayer);
    REDER_ASSEMBLY_CLASS(AssetLocationEntry);
    REDER_ASSEMBLY_CLASS(LoadPlan);
    REDER_ASSEMBLY_CLASS(LoadPlanTicker);
    REDER_ASSEMBLY_CLASS(OptionRecord);
    REDER_ASSEMBLY_CLASS(PlatformOptions);
    REDER_ASSEMBLY_CLASS(SharedOptions);
    REDER_ASSEMBLY_CLASS(OptionStore);
    REDER_ASSEMBLY_CLASS(VideoVariantChooser);
    REDER_ASSEMBLY_CLASS(ClipSlot);
    REDER_ASSEMBLY_CLASS(ClipFolder);
    REDER_ASSEMBLY_CLASS(AudioClipTable);
    REDER_ASSEMBLY_CLASS(AudioClipTableContents);
    REDER_ASSEMBLY_CLASS(ClipLoader);
    REDER_ASSEMBLY_CLASS(PendingClip);
    REDER_ASSEMBLY_CLASS(ValueBar);
    REDER_ASSEMBLY_CLASS(SettingsRow);
    REDER_ASSEMBLY_CLASS(RowDescriptor);
    REDER_ASSEMBLY_CLASS(SettingsPage);
    REDER_ASSEMBLY_CLASS(TwoTogglesPage);
    REDER_ASSEMBLY_CLASS(OptionTogglePage);
    REDER_ASSEMBLY_CLASS(ScrollPage);
    REDER_ASSEMBLY_CLASS(SettingsTab);
    REDER_ASSEMBLY_CLASS(RowPrefab);
    REDER_ASSEMBLY_CLASS(RowPool);
    REDER_ASSEMBLY_CLASS(DeferredAction);
    REDER_ASSEMBLY_CLASS(SettingsMenu);
    REDER_ASSEMBLY_CLASS(ListedObjective);
    REDER_ASSEMBLY_CLASS(ObjectiveDefinition);
    REDER_ASSEMBLY_CLASS(ObjectiveDefinitions);
    REDER_ASSEMBLY_CLASS(ObjectiveListRow);
    REDER_ASSEMBLY_CLASS(ObjectiveListPanel);
REDER_ASSEMBLY_END()
