#include "game/presentation/screens/LevelBook.h"

#include <algorithm>
#include <string>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Sprite.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/timing/TimerService.h"
#include "game/input/GameInput.h"
#include "game/levels/LevelAddress.h"
#include "game/levels/LevelDatabase.h"
#include "game/presentation/screens/LevelResourceTables.h"
#include "game/presentation/screens/SpriteSheetRenderer.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Selectable.h"
#include "packages/ui-toolkit/core/Text.h"

namespace RE = RederEngine;

namespace
{
bool HasText(const Ref<System::String>& text)
{
    return text.Get() != nullptr && text->get_Length() > 0;
}

// A key missing from the language shows itself rather than stopping the page.
Ref<System::String> Localised(const Ref<System::String>& key)
{
    Ref<System::String> text;
    return Localisation::get_Instance()->TryLookup(key, text) ? text : key;
}

Ref<System::String> NumberedKey(const char* prefix, int32_t level, int32_t map, const char* suffix)
{
    return Str((std::string(prefix) + std::to_string(level + 1) + LevelBook::kNameSeparator + std::to_string(map + 1) + suffix).c_str());
}
} // namespace

void UiPageView::SetSlotVisible(int32_t slot, bool visible)
{
    (*images)[slot]->get_gameObject()->SetActive(visible);
}

void UiPageView::SetSlotPicture(int32_t slot, Ref<RE::Sprite> picture)
{
    (*images)[slot]->SetSubstituteSprite(picture);
}

void UiPageView::SetSlotLabel(int32_t slot, Ref<System::String> text)
{
    (*labels)[slot]->SetText(text);
}

Ref<RE::Sprite> UiPageView::DisplayedPicture(int32_t slot)
{
    return (*images)[slot]->ActiveSprite();
}

Ref<RE::Sprite> UiPageView::DefaultPicture(int32_t slot)
{
    return (*images)[slot]->GetSprite();
}

void LevelBook::ctor()
{
    fadeTime = 0.2f;
    turnTime = 0.35f;
    timers = New<TimerService>();
    pages = New<System::Collections::Generic::List<LevelBookPage>>();
    dragWidthFraction = 0.4f;
    dragPointer = kNoPointer;
}

Ref<System::String> LevelBook::EventName(int32_t level, int32_t map)
{
    return NumberedKey(kEventPrefix, level, map, "");
}

Ref<System::String> LevelBook::LabelKey(int32_t level, int32_t map, int32_t kind)
{
    switch (kind)
    {
    case LevelBookEntry::kCover:
        return Str("book_cover");
    case LevelBookEntry::kEvent:
        return Str("book_event");
    case LevelBookEntry::kExtra:
        return NumberedKey("book_", level, map, "_extra");
    default:
        return level == 0 && map == 1 ? Str("book_first_bonus") : NumberedKey("book_", level, map, "_main");
    }
}

void LevelBook::AddEntry(Ref<LevelBookPage>& current, const Ref<System::String>& name, int32_t level, int32_t map, int32_t kind)
{
    if (current.Get() == nullptr)
    {
        current = New<LevelBookPage>();
        current->level = level;
        pages->Add(current);
    }
    Ref<LevelBookEntry> entry = New<LevelBookEntry>();
    entry->address = New<LevelAddress>(world->world, level, map);
    entry->kind = kind;
    entry->resourceSet = world->resourceSet;
    entry->name = name;
    // A name missing from the table shows the slot's default picture.
    entry->picture = pictureTable.Get() ? pictureTable->Get(name) : nullptr;
    current->entries->Add(entry);
    if (current->entries->get_Count() >= (*pageViews)[0]->get_SlotCount())
        current = nullptr;
}

void LevelBook::BuildPages()
{
    if (pages->get_Count() > 0 || world.Get() == nullptr)
        return;
    Ref<LevelBookPage> current;
    if (HasText(world->coverName))
        AddEntry(current, world->coverName, 0, 0, LevelBookEntry::kCover);
    for (int32_t level = 0; level < world->levels->get_Count(); ++level)
    {
        Ref<LevelBookLevel> levelEntry = (*world->levels)[level];
        for (int32_t map = 0; map < levelEntry->maps->get_Count(); ++map)
        {
            Ref<LevelBookMap> mapEntry = (*levelEntry->maps)[map];
            if (HasText(mapEntry->mainName))
                AddEntry(current, mapEntry->mainName, level, map, LevelBookEntry::kMap);
            if (mapEntry->hasEvent)
                AddEntry(current, EventName(level, map), level, map, LevelBookEntry::kEvent);
            if (HasText(mapEntry->extraName))
                AddEntry(current, mapEntry->extraName, level, map, LevelBookEntry::kExtra);
        }
        current = nullptr; // every level starts a page of its own
    }
}

void LevelBook::Show(bool open)
{
    timers->CompleteAll();
    if (!open)
    {
        get_gameObject()->SetActive(false);
        state = kClosed;
        return;
    }
    BuildPages();
    get_gameObject()->SetActive(true);
    state = kBusy;
    Ref<LevelBook> self = this;
    timers->Add(fadeTime, nullptr, System::Action::FromLambda([self] { self->state = kOpen; }));
    FillSpread();
}

bool LevelBook::IsUnlocked(const Ref<LevelBookEntry>& entry)
{
    if (entry->kind == LevelBookEntry::kCover)
        return true;
    const int32_t record = progress.Get() ? progress->Invoke(entry->address) : 0;
    return entry->kind == LevelBookEntry::kExtra ? record >= 2 : record >= 1;
}

void LevelBook::Fill(const Ref<UiPageView>& view, int32_t pageIndex)
{
    Ref<LevelBookPage> page = pageIndex >= 0 && pageIndex < pages->get_Count() ? (*pages)[pageIndex] : nullptr;
    view->page = page;
    const int32_t filled = page.Get() ? page->entries->get_Count() : 0;
    if (view->title.Get() != nullptr)
        view->title->SetText(page.Get() ? Localised(Str(("level_" + std::to_string(page->level + 1)).c_str())) : System::String::get_Empty());
    for (int32_t slot = 0; slot < view->get_SlotCount(); ++slot)
    {
        view->SetSlotVisible(slot, slot < filled);
        if (slot >= filled)
            continue;
        Ref<LevelBookEntry> entry = (*page->entries)[slot];
        const bool unlocked = IsUnlocked(entry);
        view->SetSlotPicture(slot, unlocked ? entry->picture : nullptr);
        view->SetSlotLabel(slot, unlocked ? Localised(LabelKey(entry->address->level, entry->address->map, entry->kind))
                                          : System::String::get_Empty());
    }
}

void LevelBook::FillSpread()
{
    Fill((*pageViews)[0], 2 * spread);
    Fill((*pageViews)[1], 2 * spread + 1);
    RefreshArrows();
}

void LevelBook::RefreshArrows()
{
    const int32_t mode = GameInput::get_Mode();
    const bool pointing = mode == GameInput::kModeTouch || mode == GameInput::kModeMouse;
    if (previousButton.Get() != nullptr)
        previousButton->set_interactable(!pointing && spread > 0);
    if (nextButton.Get() != nullptr)
        nextButton->set_interactable(!pointing && spread + 1 < get_SpreadCount());
}

void LevelBook::SetProgress(float value)
{
    turnProgress = value;
    if (RE::Object::OperatorBool(pageTurner))
        pageTurner->SetProgress(value);
}

bool LevelBook::BeginTurn(bool forward)
{
    if (state != kOpen)
        return false;
    if (forward ? spread + 1 >= get_SpreadCount() : spread == 0)
        return false;
    state = kBusy;
    turnBase = forward ? 0.0f : 1.0f;
    turningSpread = forward ? spread : spread - 1;
    if (RE::Object::OperatorBool(pageTurner))
        pageTurner->Show(forward ? 0 : 1);
    SetProgress(turnBase);
    // The static pages show what lies under the turning sheet.
    const int32_t first = forward ? 2 * spread : 2 * spread - 2;
    Fill((*pageViews)[0], first);
    Fill((*pageViews)[1], first + 3);
    return true;
}

void LevelBook::SetTurnOffset(float offset)
{
    SetProgress(std::clamp(turnBase + offset, 0.0f, 1.0f));
}

void LevelBook::FinishTurn(bool forward)
{
    if (state != kBusy)
        return;
    const float from = turnProgress;
    const float to = forward ? 1.0f : 0.0f;
    const int32_t target = forward ? turningSpread + 1 : turningSpread;
    Ref<LevelBook> self = this;
    timers->Add(forward ? (1.0f - from) * turnTime : from * turnTime, System::ActionOf<float>::FromLambda([self, from, to](float t) {
                    self->SetProgress(from + (to - from) * t);
                }),
                System::Action::FromLambda([self, target] {
                    self->spread = target;
                    self->FillSpread();
                    self->state = kOpen;
                    if (RE::Object::OperatorBool(self->pageTurner))
                        self->pageTurner->Hide();
                }));
}

bool LevelBook::Turn(bool forward)
{
    if (!BeginTurn(forward))
        return false;
    FinishTurn(forward);
    return true;
}

void LevelBook::Choose(int32_t slot)
{
    if (state != kOpen)
        return;
    Ref<UiPageView> view = (*pageViews)[0];
    if (slot >= view->get_SlotCount())
    {
        slot -= view->get_SlotCount();
        view = (*pageViews)[1];
    }
    if (view->page.Get() == nullptr || slot >= view->page->entries->get_Count())
        return;
    Ref<RE::Sprite> shown = view->DisplayedPicture(slot);
    if (shown.Get() == nullptr || shown.Get() == view->DefaultPicture(slot).Get())
        return; // locked, or no picture of its own
    Ref<LevelBookEntry> entry = (*view->page->entries)[slot];
    if (entry->kind == LevelBookEntry::kEvent)
    {
        if (onEvent.Get() != nullptr)
            onEvent->Invoke(entry->address);
        return;
    }
    Ref<LevelBook> self = this;
    Ref<System::ActionOf<bool>> done = System::ActionOf<bool>::FromLambda([self](bool opened) {
        if (!opened && self->onOpenFailed.Get() != nullptr)
            self->onOpenFailed->Invoke();
    });
    if (opener.Get() != nullptr)
    {
        opener->Invoke(entry, done);
        return;
    }
    Ref<LevelDatabase> database = LevelDatabase::get_Instance();
    Ref<World> levelWorld;
    if (database.Get() == nullptr || !database->TryGetWorld(entry->address->world, levelWorld))
    {
        RE::Debug::LogError(Str("LevelBook: the chosen entry's world is not in the level database."));
        done->Invoke(false);
        return;
    }
    database->OpenLevel(levelWorld, entry->name, done);
}

void LevelBook::Update()
{
    timers->Update(RE::Time::get_deltaTime());
}

void LevelBook::BeginDrag(int32_t pointerId, float deltaX)
{
    if (dragPointer != kNoPointer)
        return;
    if (BeginTurn(deltaX < 0.0f))
        dragPointer = pointerId;
}

void LevelBook::Drag(int32_t pointerId, float positionX, float pressX, float deltaX, float screenWidth)
{
    if (pointerId != dragPointer)
        return;
    SetTurnOffset(-(positionX - pressX) / (dragWidthFraction * screenWidth));
    lastDragMove = -deltaX;
}

void LevelBook::EndDrag(int32_t pointerId)
{
    if (pointerId != dragPointer)
        return;
    FinishTurn(lastDragMove > 0.0f);
    dragPointer = kNoPointer;
}

REDER_CLASS_BEGIN(LevelBookEntry, "", "LevelBookEntry")
    REDER_FIELD(address);
    REDER_FIELD(kind);
    REDER_FIELD(resourceSet);
    REDER_FIELD(name);
    REDER_FIELD(picture);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelBookPage, "", "LevelBookPage")
    REDER_FIELD(level);
    REDER_FIELD(entries);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelBookMap, "", "LevelBookMap")
    REDER_FIELD(mainName);
    REDER_FIELD(extraName);
    REDER_FIELD(hasEvent);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelBookLevel, "", "LevelBookLevel")
    REDER_FIELD(maps);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelBookWorld, "", "LevelBookWorld")
    REDER_FIELD(world);
    REDER_FIELD(coverName);
    REDER_FIELD(levels);
    REDER_FIELD(resourceSet);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelBookProgress, "", "LevelBookProgress")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelBookOpener, "", "LevelBookOpener")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(UiPageView, "", "UiPageView")
    REDER_FIELD(images);
    REDER_FIELD(labels);
    REDER_FIELD(title);
    REDER_FIELD_ACCESS(page, kFieldPrivate);
    REDER_METHOD(get_SlotCount);
    REDER_METHOD(SetSlotVisible);
    REDER_METHOD(SetSlotPicture);
    REDER_METHOD(SetSlotLabel);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelBook, "", "LevelBook")
    REDER_FIELD(pageViews);
    REDER_FIELD(pageTurner);
    REDER_FIELD(fadeTime);
    REDER_FIELD(turnTime);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD(pictureTable);
    REDER_FIELD_ACCESS(world, kFieldPrivate);
    REDER_FIELD_ACCESS(progress, kFieldPrivate);
    REDER_FIELD_ACCESS(opener, kFieldPrivate);
    REDER_FIELD_ACCESS(onEvent, kFieldPrivate);
    REDER_FIELD_ACCESS(onOpenFailed, kFieldPrivate);
    REDER_FIELD_ACCESS(pages, kFieldPrivate);
    REDER_FIELD_ACCESS(spread, kFieldPrivate);
    REDER_FIELD_ACCESS(turningSpread, kFieldPrivate);
    REDER_FIELD_ACCESS(turnBase, kFieldPrivate);
    REDER_FIELD_ACCESS(turnProgress, kFieldPrivate);
    REDER_FIELD(previousButton);
    REDER_FIELD(nextButton);
    REDER_FIELD(dragWidthFraction);
    REDER_FIELD_ACCESS(dragPointer, kFieldPrivate);
    REDER_FIELD_ACCESS(lastDragMove, kFieldPrivate);
    REDER_METHOD(Show);
    REDER_METHOD(get_IsOpen);
    REDER_METHOD(Turn);
    REDER_METHOD(BeginTurn);
    REDER_METHOD(SetTurnOffset);
    REDER_METHOD(FinishTurn);
    REDER_METHOD(Choose);
    REDER_METHOD(RefreshArrows);
    REDER_METHOD(Update);
    REDER_METHOD(BeginDrag);
    REDER_METHOD(Drag);
    REDER_METHOD(EndDrag);
    REDER_METHOD(LabelKey);
    REDER_METHOD(EventName);
REDER_CLASS_END()
