#include "game/world/touch/CommandIndicator.h"

#include "game/characters/hero/Hero.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/config/GameConfig.h"
#include "game/world/content/ContentLoader.h"

using RederEngine::Object;

namespace
{
// The configuration's hideCommandHints, when the configuration is loaded.
bool HintsHidden()
{
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    return config && config->hintsDisabled;
}
} // namespace

void CommandIndicator::Awake()
{
    cachedTransform = get_transform();
    hintIndex = kNoHint;
    hints = System::Array<RederEngine::GameObject>::New(3);
    AddHint(kPointHint, ContentLoader::get_PointHintPrefab());
    AddHint(kStopHint, ContentLoader::get_StopHintPrefab());
    AddHint(kBodyHint, ContentLoader::get_BodyHintPrefab());
    set_enabled(false);
}

void CommandIndicator::AddHint(int32_t index, Ref<RederEngine::GameObject> prefab)
{
    Ref<RederEngine::GameObject> hint = Object::OperatorBool(prefab) ? Cast<RederEngine::GameObject>(Object::Instantiate(prefab))
                                                                     : New<RederEngine::GameObject>(Str("CommandHint"));
    hint->get_transform()->SetParent(cachedTransform);
    (*hints)[index] = hint;
    hint->SetActive(false);
}

int32_t CommandIndicator::HintFor(int32_t kind)
{
    static const int32_t kTable[] = {kBodyHint, kStopHint, kNoHint, kPointHint, kNoHint, kNoHint};
    return kind >= 0 && kind < 6 ? kTable[kind] : kNoHint;
}

bool CommandIndicator::ShowCommand(WalkArgs command)
{
    if (!hints)
        return false;
    Hide(command);
    hintIndex = HintFor(command.kind);
    ShowCurrent();
    return true;
}

void CommandIndicator::ShowCurrent()
{
    if (HintsHidden() || hintIndex == kNoHint)
        return;
    (*hints)[hintIndex]->SetActive(true);
    set_enabled(true);
}

void CommandIndicator::Hide(WalkArgs)
{
    if (!hints || hintIndex == kNoHint)
        return;
    set_enabled(false);
    (*hints)[hintIndex]->SetActive(false);
    hintIndex = kNoHint;
}

WalkArgs CommandIndicator::get_LastCommand()
{
    return hero->get_LastMoveCommand();
}

void CommandIndicator::Update()
{
    if (hintIndex == kNoHint)
        return;
    const WalkArgs command = get_LastCommand();
    if (std::isnan(command.point.x) || std::isnan(command.point.y))
    {
        Hide();
        return;
    }
    const RederEngine::Vector2 p = command.get_WorldPoint();
    (*hints)[hintIndex]->get_transform()->set_localPosition({p.x, p.y, 0.0f});
}

REDER_CLASS_BEGIN(CommandIndicator, "", "CommandIndicator")
    REDER_FIELD(hero);
    REDER_FIELD(cachedTransform);
    REDER_FIELD(hints);
    REDER_FIELD(hintIndex);
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(ShowCommand);
    REDER_METHOD(AddHint);
    REDER_METHOD(ShowCurrent);
    REDER_METHOD(get_LastCommand);
    REDER_METHOD(HintFor);
REDER_CLASS_END()
