// The level runtime's handlers: sub-maps, checkpoints and item notices.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/world/level/CheckpointElement.h"

class SubMapHandler final : public DelegateOf<SubMapHandler, bool(int32_t, bool)>
{
    REDER_CLASS(SubMapHandler, System::MulticastDelegate);
};
class CheckpointHandler final : public DelegateOf<CheckpointHandler, void(Ref<CheckpointElement>)>
{
    REDER_CLASS(CheckpointHandler, System::MulticastDelegate);
};
class ItemNoticeHandler final : public DelegateOf<ItemNoticeHandler, void(int32_t, int32_t)>
{
    REDER_CLASS(ItemNoticeHandler, System::MulticastDelegate);
};
