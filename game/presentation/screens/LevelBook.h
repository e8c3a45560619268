// The level-select book: the current world's levels as two-page spreads. Every page belongs to
// one level and holds a grid of entries (its maps, their events and extra maps, and the world's
// cover); an unlocked entry shows its picture and label, a locked one the slot's default picture
// and no label. Pages turn by the arrows or by dragging the turning sheet; choosing an unlocked
// entry opens its level, or hands a map event to the map screen.
#pragma once
#include "api/animation/Animation.h"
#include "api/core/MonoBehaviour.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/shapes/SpriteSheetRenderer.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Selectable.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/events/EventDispatch.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"
#include "game/presentation/screens/LevelBookEntry.h"
#include "game/presentation/screens/LevelBookPageView.h"

class GameInput;
class LevelAddress;
class LevelDatabase;
class ProgressStore;
class LevelBook;
class MenuNavigator;
class TimerService;
class PictureTable;
class WorldResourceSet;

// A page of UI slots: an image (its substitute sprite shows the picture over the slot's default)
// and a label each.
class UiPageView final : public LevelBookPageView
{
    REDER_CLASS(UiPageView, LevelBookPageView);
    int32_t get_SlotCount() override { return images->get_Length(); }
    void SetSlotVisible(int32_t slot, bool visible) override;
    void SetSlotPicture(int32_t slot, Ref<RederEngine::Sprite> picture) override;
    void SetSlotLabel(int32_t slot, Ref<System::String> text, float width) override;
    // Slot 0's label scale is every label's base scale.
    void Capture() override;
    // The picture the slot shows: the entry's, else its default.
    Ref<RederEngine::Sprite> DisplayedPicture(int32_t slot);
    Ref<RederEngine::Sprite> DefaultPicture(int32_t slot);

    Ref<System::Array<RederEngine::UI::Image>> images;
    Ref<System::Array<RederEngine::UI::Text>> labels;
    RederEngine::Vector3 labelScale;
};

// One slot of the turning sheet: the sheet entries of its front and back, and its label.
class MeshPageSlot final : public System::Object
{
    REDER_CLASS(MeshPageSlot, System::Object);
    int32_t front;
    int32_t back;
    Ref<RederEngine::TextMesh> label;
    RederEngine::Vector3 labelScale;
    Ref<System::Array<SheetCell>> frontCells;
    Ref<RederEngine::Sprite> backSprite;
};

// A page of the turning sheet: its slots are entries of the book's page turner.
class MeshPageView final : public LevelBookPageView
{
    REDER_CLASS(MeshPageView, LevelBookPageView);
    int32_t get_SlotCount() override { return slots->get_Length(); }
    // Hiding also returns the slot's entries to the whole sheet with entry 0's cells and sprite.
    void SetSlotVisible(int32_t slot, bool visible) override;
    // The front shows the picture, the back its own sprite; none shows the book's default picture.
    void SetSlotPicture(int32_t slot, Ref<RederEngine::Sprite> picture) override;
    void SetSlotLabel(int32_t slot, Ref<System::String> text, float width) override;
    void Capture() override;

    Ref<LevelBook> book;
    Ref<System::Array<MeshPageSlot>> slots;

private:
    Ref<RederEngine::Sprite> OrDefault(const Ref<RederEngine::Sprite>& sprite);
};

class LevelBook final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LevelBook, RederEngine::MonoBehaviour);
    static constexpr int32_t kClosed = 0;
    static constexpr int32_t kClosing = 1;
    static constexpr int32_t kOpen = 2;
    static constexpr int32_t kOpening = 3;
    static constexpr int32_t kBusy = 4;
    static constexpr const char* kEventPrefix = "event_";
    static constexpr const char* kNameSeparator = "_";
    static constexpr int32_t kNoPointer = -10000;
    // A map record flag: the map has an event entry.
    static constexpr int32_t kEventFlag = 0x4;

    // The book's own input layer while it is open.
    static constexpr int32_t kInputLevel = 3;

    void ctor();
    void Awake();
    // Opening builds the pages once; animated it plays the open clip, else it opens after
    // fadeTime. Closing animated plays the close clip (only when open), else closes at once.
    void Show(bool open, bool animated);
    bool get_IsOpen() { return state == kOpen; }
    // A whole turn, as the arrows ask for it.
    bool Turn(bool forward);
    bool BeginTurn(bool forward);
    void SetTurnOffset(float offset);
    void FinishTurn(bool forward);
    // Slots of the left page first, then those of the right page.
    void Choose(int32_t slot);
    void RefreshArrows();
    int32_t get_SpreadCount() { return (pages->get_Count() + 1) / 2; }
    void Update();
    // Pointer drags over the book: forward when dragged left.
    void BeginDrag(int32_t pointerId, float deltaX);
    void Drag(int32_t pointerId, float positionX, float pressX, float deltaX, float screenWidth);
    void EndDrag(int32_t pointerId);
    static Ref<System::String> LabelKey(int32_t level, int32_t map, int32_t kind);
    static Ref<System::String> EventName(int32_t level, int32_t map);
    // The unlock query's answer from the level records: 2 completed, 1 available (completed,
    // opened, or the map after a completed one, the world's first map included), else 0.
    static int32_t RecordOf(const Ref<ProgressStore>& store, const Ref<LevelDatabase>& database, const Ref<LevelAddress>& address);
    // The localised one-button notice shown when a chosen level fails to open.
    static void ShowOpenFailedNotice();
    static constexpr const char* kOpenFailedKey = "level.open.failed";
    static constexpr const char* kOpenFailedButtonKey = "level.open.failed.ok";

    // The world as the book lists it, from the level database's world record; none for a world
    // the database lacks, or without a resource set with a level source.
    static Ref<LevelBookWorld> WorldFromDatabase(int32_t worldIndex, const Ref<WorldResourceSet>& resourceSet, const Ref<System::String>& coverName);

    Ref<System::Array<UiPageView>> pageViews;
    Ref<System::Array<MeshPageView>> turnViews;
    Ref<RederEngine::Animation> animation;
    Ref<System::String> openClip;
    Ref<System::String> closeClip;
    Ref<SpriteSheetRenderer> pageTurner;
    float fadeTime;
    float turnTime;
    Ref<TimerService> timers;
    int32_t state;
    Ref<PictureTable> pictureTable;
    uint32_t openSound;
    uint32_t closeSound;
    uint32_t turnSound;
    uint32_t settleSound;
    uint32_t chooseSound;
    Ref<GameInput> inputLayer;
    Ref<MenuNavigator> navigator;
    // The owner's close request (the map screen closes the book, animated); without one the book
    // closes itself.
    Ref<System::Action> closeRequested;
    // Without a world set, the pages list the level database's current world, with this resource
    // set and cover (the map screen copies them from the world's record).
    Ref<LevelBookWorld> world;
    Ref<WorldResourceSet> worldResources;
    Ref<System::String> worldCover;
    Ref<LevelBookProgress> progress;
    Ref<LevelBookOpener> opener;
    // Map events go to the map screen.
    Ref<System::ActionOf<LevelAddress>> onEvent;
    Ref<System::Action> onOpenFailed;
    Ref<System::Collections::Generic::List<LevelBookPage>> pages;
    int32_t spread;
    int32_t turningSpread;
    float turnBase;
    float turnProgress;
    Ref<RederEngine::UI::Selectable> previousButton;
    Ref<RederEngine::UI::Selectable> nextButton;
    float labelWidth;
    float widthFraction;
    int32_t activePointer;
    float lastMove;

private:
    void PlayClip(const Ref<System::String>& clip, const Ref<System::Action>& then);
    void OpenEntry(const Ref<LevelBookEntry>& entry);
    void Closed();
    void Post(uint32_t sound);
    void BuildPages();
    void AddEntry(Ref<LevelBookPage>& current, const Ref<System::String>& name, int32_t level, int32_t map, int32_t kind);
    bool IsUnlocked(const Ref<LevelBookEntry>& entry);
    void Fill(const Ref<LevelBookPageView>& view, int32_t pageIndex);
    void FillSpread();
    Ref<System::String> TitleKey(int32_t level);
    void SetProgress(float value);
};
