#include "game/presentation/market/MarketScreen.h"

#include "api/animation/Animation.h"
#include "api/core/AnimationCurve.h"
#include "api/core/Camera.h"
#include "api/core/Debug.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/audio/SoundKit.h"
#include "game/session/progress/SharedProgressStore.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/camera/CameraService.h"
#include "game/session/progress/StatAchievements.h"
#include "game/world/level/LevelRuntime.h"
#include "game/presentation/market/MarketCatalogue.h"
#include "game/presentation/screens/ItemSelectScreen.h"
#include "game/characters/hero/ItemCatalogue.h"
#include "game/presentation/market/ShopItemTile.h"
#include "game/presentation/hud/UIManager.h"
#include "packages/ui-toolkit/core/Text.h"

using RederEngine::Object;
using RederEngine::Vector3;

namespace
{
using TileList = System::Collections::Generic::List<ShopItemTile>;
using KeyList = System::Collections::Generic::List<ItemKey>;

void SetText(const Ref<RederEngine::UI::Text>& text, const std::string& value)
{
    if (Object::OperatorBool(text))
        text->SetText(Str(value.c_str()));
}

Ref<System::String> LocalisedOrKey(const Ref<System::String>& key)
{
    Ref<Localisation> localisation = Localisation::get_Instance();
    return localisation ? localisation->LookupOr(key, key) : key;
}
} // namespace

void MarketScreen::Init(Ref<UIManager> uiManager)
{
    manager = uiManager;
    if (!tiles)
        tiles = New<TileList>();
    HideObject(tilePrefab);
    MakeTilesUpTo(kInitialTiles);
    get_gameObject()->SetActive(false);
    // The panel flies from a world position seen by the game's camera, not whatever camera is main.
    Ref<CameraService> cameraService = StaticsOf<CameraService>().instance;
    if (Object::OperatorBool(canvas))
        canvas->set_worldCamera(Object::OperatorBool(cameraService) ? cameraService->get_Camera() : RederEngine::Camera::get_main());
    if (Object::OperatorBool(animation))
        animation->Stop();
    busy = false;
    HideObject(priceFlyer);
}

void MarketScreen::MakeTilesUpTo(int32_t count)
{
    if (!Object::OperatorBool(tilePrefab))
        return;
    Ref<RederEngine::Transform> parent = tilePrefab->get_transform()->get_parent();
    Ref<MarketScreen> self = this;
    while (tiles->get_Count() < count)
    {
        Ref<ShopItemTile> tile = GameUtils::InstantiateTyped(tilePrefab);
        tile->get_transform()->SetParent(parent, false);
        tile->onSelected->AddCallback(RederEngine::Events::RederAction1<ShopItemTile>::FromLambda([self](Ref<ShopItemTile> clicked) { self->OnTileClicked(clicked); }));
        tiles->Add(tile);
    }
}

void MarketScreen::Open(Ref<MarketCatalogue> catalogue, Vector3 sourcePosition)
{
    source = sourcePosition;
    Ref<SharedProgressRecord> record = GetRecord();
    SetText(coinsText, std::to_string(record->get_Available()));
    if (!shown)
        shown = New<KeyList>();
    shown->Clear();
    if (!tiles)
        tiles = New<TileList>();
    Ref<System::Array<ItemKey>> items = catalogue ? catalogue->items : nullptr;
    if (!catalogue)
        RederEngine::Debug::LogError(Str("The market was opened without a catalogue: it lists nothing."));

    int32_t unowned = 0;
    for (int32_t i = 0; items && i < items->get_Length(); ++i)
        if (!record->Owns((*items)[i]->kind, (*items)[i]->id))
            ++unowned;
    Ref<GameConfig> config = GameConfig::get_Instance();
    int32_t ownedAllowance = std::max(config->marketSlots - unowned, 0);
    for (int32_t i = 0; items && i < items->get_Length() && shown->get_Count() < config->marketLimit; ++i)
    {
        Ref<ItemKey> item = (*items)[i];
        if (!record->Owns(item->kind, item->id))
            shown->Add(item);
        else if (ownedAllowance > 0)
        {
            shown->Add(item);
            --ownedAllowance;
        }
    }

    MakeTilesUpTo(shown->get_Count());
    const int32_t usable = std::min(shown->get_Count(), tiles->get_Count());
    for (int32_t i = 0; i < usable; ++i)
    {
        Ref<ShopItemTile> tile = (*tiles)[i];
        tile->get_gameObject()->SetActive(true);
        tile->Show(this, catalogue, (*shown)[i]);
    }
    for (int32_t i = usable; i < tiles->get_Count(); ++i)
        (*tiles)[i]->get_gameObject()->SetActive(false);
    shownCount = usable;
    Select(nullptr, false);
}

void MarketScreen::ShowAnimated()
{
    busy = true;
    get_gameObject()->SetActive(true);
    PlaySound(soundOpen, this);
    Ref<MarketScreen> self = this;
    PlayClip(openClip, System::ActionOf<float>::FromLambda([self](float t) { self->StepOpen(t); }),
             System::Action::FromLambda([self] { self->busy = false; }), nullptr);
}

void MarketScreen::StepOpen(float t)
{
    if (!Object::OperatorBool(panel))
        return;
    const float p = openCurve ? openCurve->Evaluate(t) : t;
    // The source seen from the canvas camera, on the panel parent's plane.
    Ref<RederEngine::Transform> parent = panel->get_parent();
    Vector3 through = Object::OperatorBool(parent) ? parent->InverseTransformPoint(source) : source;
    Ref<RederEngine::Camera> camera = Object::OperatorBool(canvas) ? canvas->get_worldCamera() : nullptr;
    if (Object::OperatorBool(camera) && Object::OperatorBool(parent))
    {
        const Vector3 origin = parent->InverseTransformPoint(camera->get_transform()->get_position());
        const Vector3 direction = through - origin;
        if (direction.z != 0.0f)
        {
            const float along = -origin.z / direction.z;
            through = origin + direction * along;
        }
    }
    panel->set_localPosition({through.x * (1.0f - p), through.y * (1.0f - p), 0.0f});
}

void MarketScreen::Close()
{
    if (!get_gameObject()->get_activeSelf() || busy)
        return;
    busy = true;
    PlaySound(soundClose, this);
    Ref<MarketScreen> self = this;
    PlayClip(closeClip, nullptr, System::Action::FromLambda([self] {
        if (self->onClosed)
            self->onClosed->Invoke();
        self->get_gameObject()->SetActive(false);
    }), nullptr);
}

void MarketScreen::Select(Ref<ShopItemTile> tile, bool animate)
{
    if (tile && tile == selected)
        return;
    if (Object::OperatorBool(selected))
        selected->SetHighlight(false, animate);
    selected = tile;
    const bool alive = Object::OperatorBool(tile);
    if (Object::OperatorBool(details))
        details->SetActive(alive);
    if (!alive)
        return;
    tile->SetHighlight(true, animate);
    Ref<ItemKey> item = tile->get_Item();
    Ref<ItemCatalogue> visuals = ItemSelectScreen::get_Catalogue();
    if (visuals && nameChanged)
        nameChanged->Invoke(LocalisedOrKey(visuals->GetTextKey1(item->kind, item->id)));
    if (visuals && descriptionChanged)
        descriptionChanged->Invoke(LocalisedOrKey(visuals->GetTextKey2(item->kind, item->id)));
    if (buyableChanged)
        buyableChanged->Invoke(!tile->get_Owned());
}

void MarketScreen::OnTileClicked(Ref<ShopItemTile> tile)
{
    PlaySound(soundSelect, this);
    Select(tile, true);
}

void MarketScreen::OnBuyPressed()
{
    if (Object::OperatorBool(selected))
        selected->Buy();
}

bool MarketScreen::Buy(Ref<MarketCatalogue> catalogue, Ref<ItemKey> item)
{
    if (busy)
        return false;
    const int32_t price = catalogue->GetPrice(item);
    Ref<SharedProgressRecord> record = GetRecord();
    // Ownership first: re-equipping is free, whatever the coins.
    if (record->Owns(item->kind, item->id))
    {
        Equip(item, record);
        return true;
    }
    const int32_t coins = record->get_Available();
    if (coins < price)
    {
        PlayClip(refuseClip, nullptr, nullptr, nullptr);
        PlaySound(soundRefuse, this);
        return false;
    }
    record->SetAvailable(coins - price);
    if (Object::OperatorBool(priceFlyer))
    {
        priceFlyer->get_gameObject()->SetActive(true);
        SetText(priceFlyer, std::string(kPricePrefix) + std::to_string(price));
    }
    SetText(coinsText, std::to_string(coins - price));

    record->AddOwned(item->kind, item->id);
    Ref<RederEngine::UI::Text> flyer = priceFlyer;
    PlayClip(purchaseClip, nullptr, System::Action::FromLambda([flyer] { HideObject(flyer); }), nullptr);
    Equip(item, record);
    SaveRecord(record);
    // A second item of a kind gives the player a choice: the manager shows its item button.
    if (Object::OperatorBool(manager))
        manager->RevealItemSelectButton();
    ReportCollection(record);
    PlaySound(soundPurchase, this);
    return true;
}

void MarketScreen::ReportCollection(const Ref<SharedProgressRecord>& record)
{
    Ref<ItemCatalogue> visuals = ItemSelectScreen::get_Catalogue();
    if (!visuals)
        return;
    for (int32_t kind = 0; kind < 2; ++kind)
    {
        const int32_t total = visuals->GetCount(kind);
        // A kind without items has no progress to report.
        if (total <= 0)
            continue;
        const float fraction = static_cast<float>(record->GetOwned(kind)->get_Count()) / static_cast<float>(total);
        StatAchievements::ReportProgress(Str(kind == 0 ? kThrowGearAchievement : kPoundGearAchievement), fraction);
    }
}

void MarketScreen::PlayClip(Ref<System::String> clip, Ref<System::ActionOf<float>> progress, Ref<System::Action> completion,
                            Ref<RederEngine::Animation> clipAnimation)
{
    Ref<RederEngine::Animation> target = clipAnimation ? clipAnimation : animation;
    if (Object::OperatorBool(manager) && Object::OperatorBool(target) && clip && target->get_Item(clip))
    {
        manager->PlayAnimation(target, clip, progress, completion);
        return;
    }
    if (progress)
        progress->Invoke(1.0f);
    if (completion)
        completion->Invoke();
}

Ref<SharedProgressRecord> MarketScreen::GetRecord()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (director)
        return director->GetSharedRecord();
    Statics& statics = StaticsOf<MarketScreen>();
    if (!statics.record)
        statics.record = New<SharedProgressRecord>();
    return statics.record;
}

void MarketScreen::SaveRecord(const Ref<SharedProgressRecord>& record)
{
    if (Ref<GameDirector> director = GameDirector::get_Instance(); director)
        director->SetSharedRecord(record);
    else
        StaticsOf<MarketScreen>().record = record;
}

void MarketScreen::PlaySound(uint32_t sound, const Ref<RederEngine::Component>& component)
{
    // Id 0 is no event: a screen without that sound.
    if (sound == 0)
        return;
    AkSoundEngine::PostEvent(sound, component->get_gameObject());
}

void MarketScreen::HideObject(const Ref<RederEngine::Component>& component)
{
    if (Object::OperatorBool(component))
        component->get_gameObject()->SetActive(false);
}

void MarketScreen::Equip(const Ref<ItemKey>& item, const Ref<SharedProgressRecord>& record)
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<LevelRuntime> level = director ? director->get_CurrentLevel() : nullptr;
    if (Object::OperatorBool(level))
        level->SetGear(item->kind, item->id);
    record->SetSelected(item->kind, item->id);
}

REDER_CLASS_BEGIN(MarketTextEvent, "", "MarketTextEvent")
    d.Flags(kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MarketFlagEvent, "", "MarketFlagEvent")
    d.Flags(kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MarketScreen, "", "MarketScreen")
    REDER_STATICS();
    REDER_STATIC_FIELD(record);
    REDER_FIELD(canvas);
    REDER_FIELD(panel);
    REDER_FIELD(openCurve);
    REDER_FIELD(onClosed);
    REDER_FIELD(shownCount);
    REDER_FIELD(tilePrefab);
    REDER_FIELD(tiles);
    REDER_FIELD(animation);
    REDER_FIELD(closeClip);
    REDER_FIELD(openClip);
    REDER_FIELD(refuseClip);
    REDER_FIELD(purchaseClip);
    REDER_FIELD(manager);
    REDER_FIELD(busy);
    REDER_FIELD(coinsText);
    REDER_FIELD(priceFlyer);
    REDER_FIELD(source);
    REDER_FIELD(nameChanged);
    REDER_FIELD(descriptionChanged);
    REDER_FIELD(buyableChanged);
    REDER_FIELD(details);
    REDER_FIELD(selected);
    REDER_FIELD(shown);
    REDER_FIELD(soundOpen);
    REDER_FIELD(soundClose);
    REDER_FIELD(soundSelect);
    REDER_FIELD(soundPurchase);
    REDER_FIELD(soundRefuse);
    REDER_METHOD(Init);
    REDER_METHOD(Open);
    REDER_METHOD(ShowAnimated);
    REDER_METHOD(Close);
    REDER_METHOD(Select);
    REDER_METHOD(OnTileClicked);
    REDER_METHOD(OnBuyPressed);
    REDER_METHOD(Buy);
    REDER_METHOD(get_IsIdle);
    REDER_METHOD(PlayClip);
    REDER_METHOD(GetRecord);
    REDER_METHOD(SaveRecord);
    REDER_METHOD(PlaySound);
    REDER_METHOD(HideObject);
    REDER_METHOD(Equip);
REDER_CLASS_END()
