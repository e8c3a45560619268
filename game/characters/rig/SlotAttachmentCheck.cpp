#include "game/characters/rig/SlotAttachmentCheck.h"
#include "game/characters/rig/AnimatedPartBase.h"

#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"

using RederEngine::Vector3;

void SlotAttachmentCheck::ctor()
{
    onChanged = New<BoolEvent>();
}

bool SlotAttachmentCheck::Check()
{
    Ref<ISkeletonSlots> slots = As<ISkeletonSlots>(skeleton);
    if (!RederEngine::Object::OperatorBool(skeleton) || slots.Get() == nullptr)
        return false;
    Ref<System::String> shown = slots->GetSlotAttachmentName(slotIndex);
    return shown.Get() != nullptr && attachmentName.Get() != nullptr && shown->ToUtf8() == attachmentName->ToUtf8();
}

void SlotAttachmentCheck::Update()
{
    if (const bool now = Check(); now != matches)
        SetMatches(now);
}

void SlotAttachmentCheck::SetMatches(bool value)
{
    matches = value;
    if (onChanged.Get() != nullptr)
        onChanged->Invoke(value);
}

REDER_CLASS_BEGIN(BoolEvent, "", "BoolEvent")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(SlotAttachmentCheck, "", "SlotAttachmentCheck")
    REDER_FIELD(skeleton);
    REDER_FIELD(slotIndex);
    REDER_FIELD(attachmentName);
    REDER_FIELD(onChanged);
    REDER_FIELD_ACCESS(matches, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Check);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(SetMatches);
REDER_CLASS_END()
