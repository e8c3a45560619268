// Tells whether a pose slot shows an attachment.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "platform/linux/skeleton/SkeletonKit.h"

class BoolEvent final : public RederEngine::Events::RederEvent1<bool>
{
    REDER_CLASS(BoolEvent, RederEngine::Events::RederEvent1<bool>);
};

// Raises onChanged with whether slot `slotIndex` shows the attachment `attachmentName`: once at
// start, then on each change.
class SlotAttachmentCheck final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SlotAttachmentCheck, RederEngine::MonoBehaviour);
    void ctor();
    bool Check();
    void Start() { SetMatches(Check()); }
    void Update();
    void SetMatches(bool value);

    Ref<RederEngine::Component> skeleton; // the kit's renderer, answering ISkeletonSlots
    int32_t slotIndex;
    Ref<System::String> attachmentName;
    Ref<BoolEvent> onChanged;
    bool matches;
};
