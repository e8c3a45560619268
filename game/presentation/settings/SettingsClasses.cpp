#include "game/presentation/settings/SettingsClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/settings/ListedObjective.h"
#include "game/presentation/settings/ObjectiveListPanel.h"
#include "game/presentation/settings/OptionSwitch.h"
#include "game/presentation/settings/OptionTogglePage.h"
#include "game/presentation/settings/ScrollPage.h"
#include "game/presentation/settings/SettingsMenu.h"
#include "game/presentation/settings/SettingsPage.h"
#include "game/presentation/settings/SettingsRow.h"
#include "game/presentation/settings/SettingsTab.h"
#include "game/presentation/settings/TwoTogglesPage.h"
#include "game/presentation/settings/ValueBar.h"

void RegisterSettingsClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(OptionSwitch);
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
}
