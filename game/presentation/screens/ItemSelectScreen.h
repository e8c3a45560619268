// ItemSelectScreen: the canvas screen in which the player picks the hero's item of each of two
// categories from those unlocked so far. The UI manager opens and closes it and equips the hero
// from its two selection events; the choices are kept in the player's shared record.
#pragma once
#include "game/characters/hero/ItemCatalogue.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace RederEngine
{
class Animator;
class Canvas;
class CanvasGroup;
namespace UI
{
class Text;
}
} // namespace RederEngine
class AnimatedToggleButton;
class ItemCatalogue;
class SharedProgressRecord;

class ItemChoiceEvent final : public RederEngine::Events::RederEvent1<int32_t>
{
    REDER_CLASS(ItemChoiceEvent, RederEngine::Events::RederEvent1<int32_t>);
};

// (index) -> whether the item is unlocked.
class ItemUnlockedTest final : public DelegateOf<ItemUnlockedTest, bool(int32_t)>
{
    REDER_CLASS(ItemUnlockedTest, System::MulticastDelegate);
};

class ItemListView final : public System::Object
{
    REDER_CLASS(ItemListView, System::Object);
    // Builds the buttons once; later calls keep them.
    void Build(Ref<ItemCatalogue> catalogue, int32_t category, Ref<System::ActionOf<int32_t>> onChoose);
    void Refresh(Ref<ItemUnlockedTest> isUnlocked, int32_t selected);
    void Select(int32_t index);

    Ref<AnimatedToggleButton> buttonPrefab;
    Ref<RederEngine::Transform> container;
    Ref<System::Array<AnimatedToggleButton>> buttons;
    int32_t selectedIndex;
    int32_t category;
};

class ItemSelectScreen final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ItemSelectScreen, RederEngine::MonoBehaviour);
    static constexpr int32_t kDefaultCategory1Offset = 5;
    static constexpr float kDetailsFadeSeconds = 0.3f;
    static constexpr const char* kOpenTrigger = "Open";
    static constexpr const char* kCloseTrigger = "Close";
    // The details fade's states.
    static constexpr int32_t kFadeStart = 0;
    static constexpr int32_t kFadeRunning = 1;
    static constexpr int32_t kFadeDone = -1;

    // The asset registry's slot of the item catalogue.
    static constexpr int32_t kCatalogueSlot = ItemCatalogue::kRegistrySlot;

    struct Statics
    {
        // The record worked on when no game director runs.
        Ref<SharedProgressRecord> record;
    };

    void ctor();
    void Awake() { SetActive(false); }
    void OnEnable();
    void OnDisable() { fadeState = kFadeDone; }
    void Update();

    void SetOpen(bool open);
    bool get_IsActive();
    void SetActive(bool active);
    // Reports back once, and only for a close asked through SetOpen(false).
    void OnCloseAnimationEnd();
    // More than one unlocked item in either category.
    static bool HasChoices();
    static Ref<ItemCatalogue> get_Catalogue();
    void MarkDirty() { dirty = true; }
    void BuildLists();
    void OnCategory0Chosen(int32_t index) { OnChosen(0, index); }
    void OnCategory1Chosen(int32_t index) { OnChosen(1, index); }
    void ShowDetails(int32_t category, int32_t index);
    static void SetTexts(Ref<System::Array<RederEngine::UI::Text>> targets, Ref<System::String> text);

    Ref<RederEngine::Animator> animator;
    int32_t category1Offset;
    Ref<ItemListView> list0;
    Ref<ItemListView> list1;
    Ref<RederEngine::Canvas> canvas;
    Ref<RederEngine::CanvasGroup> detailsGroup;
    Ref<System::Array<RederEngine::UI::Text>> primaryTexts;
    Ref<System::Array<RederEngine::UI::Text>> secondaryTexts;
    Ref<ItemChoiceEvent> category0Selected;
    Ref<ItemChoiceEvent> category1Selected;
    Ref<System::Action> closed;
    uint32_t soundOpen;
    uint32_t soundClose;
    bool closing;
    bool dirty;
    int32_t fadeState;
    float fadeDuration;
    float fadeStart;

private:
    static Ref<SharedProgressRecord> Record();
    static void StoreRecord(const Ref<SharedProgressRecord>& record);
    void OnChosen(int32_t category, int32_t index);
    void StepDetailsFade();
};
