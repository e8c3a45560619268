// The level-select book: the current world's levels as two-page spreads. Every page belongs to
// one level and holds a grid of entries (its maps, their events and extra maps, and the world's
// cover); an unlocked entry shows its picture and label, a locked one the slot's default picture
// and no label. Pages turn by the arrows or by dragging the turning sheet; choosing an unlocked
// entry opens its level, or hands a map event to the map screen.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Selectable.h"
#include "packages/ui-toolkit/core/Text.h"

class LevelAddress;
class SpriteSheetRenderer;
class TimerService;
class PictureTable;
class WorldResourceSet;

class LevelBookEntry final : public System::Object
{
    REDER_CLASS(LevelBookEntry, System::Object);
    static constexpr int32_t kExtra = 0;
    static constexpr int32_t kMap = 1;
    static constexpr int32_t kEvent = 2;
    static constexpr int32_t kCover = 3;

    Ref<LevelAddress> address;
    int32_t kind;
    Ref<WorldResourceSet> resourceSet;
    Ref<System::String> name;
    Ref<RederEngine::Sprite> picture;
};

class LevelBookPage final : public System::Object
{
    REDER_CLASS(LevelBookPage, System::Object);
    void ctor() { entries = New<System::Collections::Generic::List<LevelBookEntry>>(); }
    int32_t level;
    Ref<System::Collections::Generic::List<LevelBookEntry>> entries;
};

// What the book lists of one map, level and world.
class LevelBookMap final : public System::Object
{
    REDER_CLASS(LevelBookMap, System::Object);
    Ref<System::String> mainName;
    Ref<System::String> extraName;
    bool hasEvent;
};
class LevelBookLevel final : public System::Object
{
    REDER_CLASS(LevelBookLevel, System::Object);
    void ctor() { maps = New<System::Collections::Generic::List<LevelBookMap>>(); }
    Ref<System::Collections::Generic::List<LevelBookMap>> maps;
};
class LevelBookWorld final : public System::Object
{
    REDER_CLASS(LevelBookWorld, System::Object);
    void ctor() { levels = New<System::Collections::Generic::List<LevelBookLevel>>(); }
    int32_t world;
    Ref<System::String> coverName;
    Ref<System::Collections::Generic::List<LevelBookLevel>> levels;
    Ref<WorldResourceSet> resourceSet;
};

// The player's progress as the book needs it: 0 locked, 1 available, 2 completed.
class LevelBookProgress final : public DelegateOf<LevelBookProgress, int32_t(Ref<LevelAddress>)>
{
    REDER_CLASS(LevelBookProgress, System::MulticastDelegate);
};
// Opens an entry's level and answers whether it opened; without one the book asks the level
// database.
class LevelBookOpener final : public DelegateOf<LevelBookOpener, void(Ref<LevelBookEntry>, Ref<System::ActionOf<bool>>)>
{
    REDER_CLASS(LevelBookOpener, System::MulticastDelegate);
};

// A page of UI slots: an image (its substitute sprite shows the picture over the slot's default)
// and a label each, and the title.
class UiPageView final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(UiPageView, RederEngine::MonoBehaviour);
    int32_t get_SlotCount() { return images->get_Length(); }
    void SetSlotVisible(int32_t slot, bool visible);
    void SetSlotPicture(int32_t slot, Ref<RederEngine::Sprite> picture);
    void SetSlotLabel(int32_t slot, Ref<System::String> text);
    // The picture the slot shows: the entry's, else its default.
    Ref<RederEngine::Sprite> DisplayedPicture(int32_t slot);
    Ref<RederEngine::Sprite> DefaultPicture(int32_t slot);

    Ref<System::Array<RederEngine::UI::Image>> images;
    Ref<System::Array<RederEngine::UI::Text>> labels;
    Ref<RederEngine::UI::Text> title;
    Ref<LevelBookPage> page;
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

    void ctor();
    // Builds the pages once, then opens (after fadeTime) or closes at once.
    void Show(bool open);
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

    Ref<System::Array<UiPageView>> pageViews;
    Ref<SpriteSheetRenderer> pageTurner;
    float fadeTime;
    float turnTime;
    Ref<TimerService> timers;
    int32_t state;
    Ref<PictureTable> pictureTable;
    Ref<LevelBookWorld> world;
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
    float dragWidthFraction;
    int32_t dragPointer;
    float lastDragMove;

private:
    void BuildPages();
    void AddEntry(Ref<LevelBookPage>& current, const Ref<System::String>& name, int32_t level, int32_t map, int32_t kind);
    bool IsUnlocked(const Ref<LevelBookEntry>& entry);
    void Fill(const Ref<UiPageView>& view, int32_t pageIndex);
    void FillSpread();
    void SetProgress(float value);
};
