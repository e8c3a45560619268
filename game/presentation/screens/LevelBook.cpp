#include "game/presentation/screens/LevelBook.h"
#include "game/presentation/screens/LevelBookEntry.h"
#include "game/presentation/screens/LevelBookPageView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include "api/animation/Animation.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Sprite.h"
#include "api/core/Renderer.h"
#include "api/core/Screen.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/audio/SoundKit.h"
#include "game/presentation/screens/TextMeshLayout.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/timing/TimerService.h"
#include "game/session/interfaces/GameInput.h"
#include "game/session/levels/LevelAddress.h"
#include "game/session/levels/MapRecord.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/session/interfaces/MessageDialog.h"
#include "game/session/progress/ProgressStore.h"
#include "game/presentation/menus/MenuNavigator.h"
#include "game/world/content/WorldResourceSet.h"
#include "game/world/shapes/SpriteSheetRenderer.h"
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

void UiPageView::Capture()
{
    if (labels.Get() != nullptr && labels->get_Length() > 0)
        labelScale = (*labels)[0]->get_transform()->get_localScale();
}

void UiPageView::SetSlotVisible(int32_t slot, bool visible)
{
    (*images)[slot]->get_gameObject()->SetActive(visible);
}

void UiPageView::SetSlotPicture(int32_t slot, Ref<RE::Sprite> picture)
{
    (*images)[slot]->SetSubstituteSprite(picture);
}

void UiPageView::SetSlotLabel(int32_t slot, Ref<System::String> text, float width)
{
    Ref<RE::UI::Text> label = (*labels)[slot];
    label->SetText(text);
    // A label without a font has no width to measure and keeps its base scale.
    const float preferred = RE::Object::OperatorBool(label->GetFont()) ? label->PreferredWidth() : 0.0f;
    const float s = preferred > 0.0f ? width / preferred : labelScale.y;
    label->get_transform()->set_localScale(s < labelScale.y ? RE::Vector3{std::copysign(s, labelScale.x), s, s} : labelScale);
}

Ref<RE::Sprite> UiPageView::DisplayedPicture(int32_t slot)
{
    return (*images)[slot]->ActiveSprite();
}

Ref<RE::Sprite> UiPageView::DefaultPicture(int32_t slot)
{
    return (*images)[slot]->GetSprite();
}

void MeshPageView::Capture()
{
    Ref<SpriteSheetRenderer> sheet = book->pageTurner;
    for (int32_t i = 0; i < slots->get_Length(); ++i)
    {
        Ref<MeshPageSlot> slot = (*slots)[i];
        slot->frontCells = (*sheet->get_Sprites())[slot->front]->cells;
        slot->backSprite = (*sheet->get_Sprites())[slot->back]->sprite;
        if (RE::Object::OperatorBool(slot->label))
            slot->labelScale = slot->label->get_transform()->get_localScale();
    }
}

Ref<RE::Sprite> MeshPageView::OrDefault(const Ref<RE::Sprite>& sprite)
{
    if (RE::Object::OperatorBool(sprite))
        return sprite;
    return (*book->pageViews)[0]->DefaultPicture(0);
}

void MeshPageView::SetSlotVisible(int32_t slot, bool visible)
{
    Ref<MeshPageSlot> entry = (*slots)[slot];
    if (RE::Object::OperatorBool(entry->label))
        entry->label->get_gameObject()->GetComponent<RE::Renderer>()->set_enabled(visible);
    if (visible)
        return;
    Ref<SpriteSheetRenderer> sheet = book->pageTurner;
    Ref<SpriteSheetRenderer::SheetSprite> whole = (*sheet->get_Sprites())[0];
    for (int32_t index : {entry->front, entry->back})
    {
        Ref<SpriteSheetRenderer::SheetSprite> part = (*sheet->get_Sprites())[index];
        part->wholeSheet = true;
        part->cells = whole->cells;
        part->ComputeBounds(sheet);
        sheet->ApplySprite(index, whole->sprite);
    }
}

void MeshPageView::SetSlotPicture(int32_t slot, Ref<RE::Sprite> picture)
{
    Ref<MeshPageSlot> entry = (*slots)[slot];
    Ref<SpriteSheetRenderer> sheet = book->pageTurner;
    for (int32_t index : {entry->front, entry->back})
    {
        Ref<SpriteSheetRenderer::SheetSprite> part = (*sheet->get_Sprites())[index];
        if (!part->wholeSheet)
            continue;
        part->wholeSheet = false;
        if (index == entry->front)
            part->cells = entry->frontCells;
        part->ComputeBounds(sheet);
    }
    sheet->ApplySprite(entry->front, OrDefault(picture));
    sheet->ApplySprite(entry->back, OrDefault(entry->backSprite));
}

void MeshPageView::SetSlotLabel(int32_t slot, Ref<System::String> text, float width)
{
    Ref<MeshPageSlot> entry = (*slots)[slot];
    if (!RE::Object::OperatorBool(entry->label))
        return;
    entry->label->set_text(text);
    Ref<RE::Transform> transform = entry->label->get_transform();
    const float parentScale = RE::Object::OperatorBool(transform->get_parent()) ? transform->get_parent()->get_localScale().x : 1.0f;
    const float textWidth = TextMeshLayout::TextWidth(entry->label);
    const float base = std::fabs(entry->labelScale.x);
    const float s = textWidth > 0.0f && parentScale != 0.0f ? width / parentScale / textWidth : base;
    if (s < base)
    {
        const float k = s / base;
        transform->set_localScale(RE::Vector3{entry->labelScale.x * k, entry->labelScale.y * k, entry->labelScale.z * k});
    }
    else
        transform->set_localScale(entry->labelScale);
}

void LevelBook::ctor()
{
    fadeTime = 0.2f;
    turnTime = 0.35f;
    timers = New<TimerService>();
    pages = New<System::Collections::Generic::List<LevelBookPage>>();
    labelWidth = 5.0f;
    widthFraction = 0.4f;
    activePointer = kNoPointer;
}

void LevelBook::Awake()
{
    inputLayer = New<GameInput>();
    navigator = New<MenuNavigator>();
    Ref<LevelBook> self = this;
    navigator->onCursorShown = System::ActionOf<bool>::FromLambda([self](bool) { self->RefreshArrows(); });
    for (int32_t i = 0; pageViews.Get() && i < pageViews->get_Length(); ++i)
        (*pageViews)[i]->Capture();
    for (int32_t i = 0; turnViews.Get() && i < turnViews->get_Length(); ++i)
        (*turnViews)[i]->Capture();
}

Ref<LevelBookWorld> LevelBook::WorldFromDatabase(int32_t worldIndex, const Ref<WorldResourceSet>& resourceSet, const Ref<System::String>& coverName)
{
    if (resourceSet.Get() == nullptr || resourceSet->get_LevelSource().Get() == nullptr)
        return nullptr;
    Ref<LevelDatabase> database = LevelDatabase::get_Instance();
    Ref<World> record;
    if (database.Get() == nullptr || !database->TryGetWorld(worldIndex, record) || record->levels.Get() == nullptr)
        return nullptr;
    Ref<LevelBookWorld> world = New<LevelBookWorld>();
    world->world = worldIndex;
    world->coverName = coverName;
    world->resourceSet = resourceSet;
    for (int32_t level = 0; level < record->levels->get_Count(); ++level)
    {
        Ref<LevelBookLevel> entry = New<LevelBookLevel>();
        Ref<LevelEntry> levelRecord = (*record->levels)[level];
        entry->nameKey = levelRecord->name;
        for (int32_t map = 0; levelRecord->maps.Get() && map < levelRecord->maps->get_Count(); ++map)
        {
            Ref<MapRecord> mapRecord = (*levelRecord->maps)[map];
            Ref<LevelBookMap> mapEntry = New<LevelBookMap>();
            mapEntry->mainName = mapRecord->resourceName;
            mapEntry->extraName = mapRecord->strictResourceName;
            mapEntry->hasEvent = (mapRecord->flags & kEventFlag) != 0;
            entry->maps->Add(mapEntry);
        }
        world->levels->Add(entry);
    }
    return world;
}

Ref<System::String> LevelBook::EventName(int32_t level, int32_t map)
{
    return NumberedKey(kEventPrefix, level, map, "");
}

Ref<System::String> LevelBook::LabelKey(int32_t level, int32_t map, int32_t kind)
{
    switch (kind)
    {
    case LevelBookEntryKind::Cover:
        return Str("book_cover");
    case LevelBookEntryKind::Event:
        return Str("book_event");
    case LevelBookEntryKind::Extra:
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
    if (pages->get_Count() > 0)
        return;
    if (world.Get() == nullptr)
    {
        Ref<LevelDatabase> database = LevelDatabase::get_Instance();
        if (database.Get() != nullptr)
            world = WorldFromDatabase(database->currentWorld, worldResources, worldCover);
    }
    if (world.Get() == nullptr)
        return;
    Ref<LevelBookPage> current;
    if (HasText(world->coverName))
        AddEntry(current, world->coverName, 0, 0, LevelBookEntryKind::Cover);
    for (int32_t level = 0; level < world->levels->get_Count(); ++level)
    {
        Ref<LevelBookLevel> levelEntry = (*world->levels)[level];
        for (int32_t map = 0; map < levelEntry->maps->get_Count(); ++map)
        {
            Ref<LevelBookMap> mapEntry = (*levelEntry->maps)[map];
            if (HasText(mapEntry->mainName))
                AddEntry(current, mapEntry->mainName, level, map, LevelBookEntryKind::Map);
            if (mapEntry->hasEvent)
                AddEntry(current, EventName(level, map), level, map, LevelBookEntryKind::Event);
            if (HasText(mapEntry->extraName))
                AddEntry(current, mapEntry->extraName, level, map, LevelBookEntryKind::Extra);
        }
        current = nullptr; // every level starts a page of its own
    }
}

void LevelBook::Post(uint32_t sound)
{
    AkSoundEngine::PostEvent(sound, get_gameObject());
}

// The clip plays from its start; then runs after its length, on the book's timers, or at once
// when there is no clip to play.
void LevelBook::PlayClip(const Ref<System::String>& clip, const Ref<System::Action>& then)
{
    Ref<RE::AnimationState> played;
    if (RE::Object::OperatorBool(animation) && clip.Get() != nullptr && animation->Play(clip))
        played = animation->get_Item(clip);
    if (!played)
    {
        then->Invoke();
        return;
    }
    timers->Add(played->get_length(), nullptr, then);
}

void LevelBook::Closed()
{
    get_gameObject()->SetActive(false);
    state = kClosed;
    if (inputLayer)
        inputLayer->Release();
    if (navigator)
        navigator->Release();
}

void LevelBook::Show(bool open, bool animated)
{
    timers->CompleteAll();
    Ref<LevelBook> self = this;
    if (!open)
    {
        if (animated && state == kOpen)
        {
            state = kClosing;
            Post(closeSound);
            PlayClip(closeClip, System::Action::FromLambda([self] { self->Closed(); }));
        }
        else
            Closed();
        return;
    }
    BuildPages();
    get_gameObject()->SetActive(true);
    Ref<System::Action> opened = System::Action::FromLambda([self] { self->state = kOpen; });
    if (animated)
    {
        state = kOpening;
        Post(openSound);
        PlayClip(openClip, opened);
    }
    else
    {
        state = kBusy;
        timers->Add(fadeTime, nullptr, opened);
    }
    if (inputLayer)
        inputLayer->set_Level(kInputLevel);
    if (navigator && pageViews->get_Length() > 0 && (*pageViews)[0]->get_SlotCount() > 0)
        navigator->Init((*(*pageViews)[0]->images)[0]->get_gameObject()->GetComponent<RE::UI::Selectable>(), inputLayer, -1);
    FillSpread();
}

bool LevelBook::IsUnlocked(const Ref<LevelBookEntry>& entry)
{
    if (entry->kind == LevelBookEntryKind::Cover)
        return true;
    const int32_t record = progress.Get() ? progress->Invoke(entry->address) : 0;
    return entry->kind == LevelBookEntryKind::Extra ? record >= 2 : record >= 1;
}

int32_t LevelBook::RecordOf(const Ref<ProgressStore>& store, const Ref<LevelDatabase>& database, const Ref<LevelAddress>& address)
{
    if (store.Get() == nullptr)
        return 0;
    if (store->IsCompleted(address))
        return 2;
    if (store->IsCompletedOrVisited(address))
        return 1;
    Ref<LevelAddress> previous = database.Get() != nullptr ? database->GetPreviousAddress(address) : nullptr;
    const bool firstOfWorld = database.Get() != nullptr && previous.Get() == nullptr;
    return firstOfWorld || (previous.Get() != nullptr && store->IsCompleted(previous)) ? 1 : 0;
}

void LevelBook::ShowOpenFailedNotice()
{
    Ref<Localisation> texts = Localisation::get_Instance();
    auto text = [&texts](const char* key) { return RE::Object::OperatorBool(texts) ? texts->LookupOr(Str(key), Str("")) : Str(""); };
    Ref<System::Array<System::String>> buttons = System::Array<System::String>::New(1);
    (*buttons)[0] = text(kOpenFailedButtonKey);
    MessageDialog::Show(text(kOpenFailedKey), buttons, System::ActionOf<int32_t>::FromLambda([](int32_t) {}));
}

void LevelBook::Fill(const Ref<LevelBookPageView>& view, int32_t pageIndex)
{
    Ref<LevelBookPage> page = pageIndex >= 0 && pageIndex < pages->get_Count() ? (*pages)[pageIndex] : nullptr;
    view->page = page;
    const int32_t filled = page.Get() ? page->entries->get_Count() : 0;
    view->SetTitle(page.Get() ? Localised(TitleKey(page->level)) : System::String::get_Empty());
    for (int32_t slot = 0; slot < view->get_SlotCount(); ++slot)
    {
        view->SetSlotVisible(slot, slot < filled);
        if (slot >= filled)
            continue;
        Ref<LevelBookEntry> entry = (*page->entries)[slot];
        const bool unlocked = IsUnlocked(entry);
        view->SetSlotPicture(slot, unlocked ? entry->picture : nullptr);
        view->SetSlotLabel(slot, unlocked ? Localised(LabelKey(entry->address->level, entry->address->map, entry->kind))
                                          : System::String::get_Empty(),
                            labelWidth);
    }
}

Ref<System::String> LevelBook::TitleKey(int32_t level)
{
    Ref<LevelBookLevel> entry = world.Get() && level < world->levels->get_Count() ? (*world->levels)[level] : nullptr;
    if (entry.Get() && HasText(entry->nameKey))
        return entry->nameKey;
    return Str(("level_" + std::to_string(level + 1)).c_str());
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
    Post(turnSound);
    if (RE::Object::OperatorBool(pageTurner))
        pageTurner->Show(forward ? 0 : 1);
    SetProgress(turnBase);
    // The static pages show what lies under the turning sheet.
    const int32_t first = forward ? 2 * spread : 2 * spread - 2;
    Fill((*pageViews)[0], first);
    Fill((*pageViews)[1], first + 3);
    if (turnViews.Get() != nullptr && turnViews->get_Length() >= 2)
    {
        Fill((*turnViews)[0], first + 1);
        Fill((*turnViews)[1], first + 2);
    }
    if (RE::Object::OperatorBool(pageTurner))
        pageTurner->ApplyUvs();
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
    Post(settleSound);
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
    OpenEntry((*view->page->entries)[slot]);
    Post(chooseSound);
}

void LevelBook::OpenEntry(const Ref<LevelBookEntry>& entry)
{
    if (entry->kind == LevelBookEntryKind::Event)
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
    const bool navigated = navigator && navigator->Update();
    timers->Update(RE::Time::get_deltaTime());
    if (navigated || !inputLayer || !inputLayer->LayerBackPressed())
        return;
    if (closeRequested)
        closeRequested->Invoke();
    else if (state == kOpen)
        Show(false, true);
}

void LevelBook::BeginDrag(int32_t pointerId, float deltaX)
{
    if (activePointer != kNoPointer)
        return;
    if (BeginTurn(deltaX < 0.0f))
        activePointer = pointerId;
}

void LevelBook::Drag(int32_t pointerId, float positionX, float pressX, float deltaX, float screenWidth)
{
    if (pointerId != activePointer)
        return;
    SetTurnOffset(-(positionX - pressX) / (widthFraction * screenWidth));
    lastMove = -deltaX;
}

void LevelBook::EndDrag(int32_t pointerId)
{
    if (pointerId != activePointer)
        return;
    FinishTurn(lastMove > 0.0f);
    activePointer = kNoPointer;
}

REDER_CLASS_BEGIN(UiPageView, "", "UiPageView")
    REDER_FIELD(images);
    REDER_FIELD(labels);
    REDER_FIELD_ACCESS(labelScale, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MeshPageSlot, "", "MeshPageSlot")
    REDER_FIELD(front);
    REDER_FIELD(back);
    REDER_FIELD(label);
    REDER_FIELD_ACCESS(labelScale, kFieldPrivate);
    REDER_FIELD_ACCESS(frontCells, kFieldPrivate);
    REDER_FIELD_ACCESS(backSprite, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MeshPageView, "", "MeshPageView")
    REDER_FIELD(book);
    REDER_FIELD(slots);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelBook, "", "LevelBook")
    REDER_FIELD(pageViews);
    REDER_FIELD(turnViews);
    REDER_FIELD(animation);
    REDER_FIELD(openClip);
    REDER_FIELD(closeClip);
    REDER_FIELD(pageTurner);
    REDER_FIELD(fadeTime);
    REDER_FIELD(turnTime);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD(pictureTable);
    REDER_FIELD(openSound);
    REDER_FIELD(closeSound);
    REDER_FIELD(turnSound);
    REDER_FIELD(settleSound);
    REDER_FIELD(chooseSound);
    REDER_FIELD_ACCESS(inputLayer, kFieldPrivate);
    REDER_FIELD_ACCESS(navigator, kFieldPrivate);
    REDER_FIELD_ACCESS(closeRequested, kFieldPrivate);
    REDER_FIELD_ACCESS(world, kFieldPrivate);
    REDER_FIELD(worldResources);
    REDER_FIELD(worldCover);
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
    REDER_FIELD(labelWidth);
    REDER_FIELD(widthFraction);
    REDER_FIELD_ACCESS(activePointer, kFieldPrivate);
    REDER_FIELD_ACCESS(lastMove, kFieldPrivate);
    REDER_METHOD(Awake);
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
    REDER_METHOD(WorldFromDatabase);
REDER_CLASS_END()
