#include "game/presentation/screens/ScreenClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/screens/GraphicAlphaGroup.h"
#include "game/presentation/screens/ItemSelectScreen.h"
#include "game/presentation/screens/LevelBook.h"
#include "game/presentation/screens/LevelBookDrag.h"
#include "game/presentation/screens/LevelBookEntry.h"
#include "game/presentation/screens/LevelBookPageView.h"
#include "game/presentation/screens/LoadingIndicator.h"
#include "game/presentation/screens/LocalizedText.h"
#include "game/presentation/screens/PosedSpritePopup.h"
#include "game/presentation/screens/SafeAreaInsets.h"
#include "game/presentation/screens/ScreenSingleton.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/presentation/screens/TextMeshLayout.h"

void RegisterScreenClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(LoadingIndicator);
    REDER_ASSEMBLY_CLASS(Notice);
    REDER_ASSEMBLY_CLASS(ElementSingleton);
    REDER_ASSEMBLY_CLASS(ScreenTransition);
    REDER_ASSEMBLY_CLASS(TransitionStyle);
    REDER_ASSEMBLY_CLASS(ScreenTransitionRequest);
    REDER_ASSEMBLY_CLASS(ItemChoiceEvent);
    REDER_ASSEMBLY_CLASS(ItemUnlockedTest);
    REDER_ASSEMBLY_CLASS(ItemListView);
    REDER_ASSEMBLY_CLASS(ItemSelectScreen);
    REDER_ASSEMBLY_CLASS(TextMeshLayout);
    REDER_ASSEMBLY_CLASS(LocalizedText);
    REDER_ASSEMBLY_CLASS(LocalizedTextMesh);
    REDER_ASSEMBLY_CLASS(InterfaceReference);
    REDER_ASSEMBLY_CLASS(ScreenSingleton);
    REDER_ASSEMBLY_VALUE_TYPE(SafeAreaInsets);
    REDER_ASSEMBLY_CLASS(GraphicAlphaGroup);
    REDER_ASSEMBLY_CLASS(InputModeUpdater);
    REDER_ASSEMBLY_CLASS(LevelBookEntry);
    REDER_ASSEMBLY_CLASS(LevelBookPage);
    REDER_ASSEMBLY_CLASS(LevelBookMap);
    REDER_ASSEMBLY_CLASS(LevelBookLevel);
    REDER_ASSEMBLY_CLASS(LevelBookWorld);
    REDER_ASSEMBLY_CLASS(LevelBookProgress);
    REDER_ASSEMBLY_CLASS(LevelBookOpener);
    REDER_ASSEMBLY_CLASS(LevelBookPageView);
    REDER_ASSEMBLY_CLASS(UiPageView);
    REDER_ASSEMBLY_CLASS(MeshPageSlot);
    REDER_ASSEMBLY_CLASS(MeshPageView);
    REDER_ASSEMBLY_CLASS(LevelBookDrag);
    REDER_ASSEMBLY_CLASS(LevelBook);
    REDER_ASSEMBLY_CLASS(SpriteCatalogueEntry);
    REDER_ASSEMBLY_CLASS(SpriteCatalogue);
    REDER_ASSEMBLY_CLASS(PoseAttachmentSet);
    REDER_ASSEMBLY_CLASS(PosedSpritePopup);
}
