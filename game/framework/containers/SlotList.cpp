#include "game/framework/containers/SlotList.h"

void ThrowSlotListFreeSlot()
{
    ThrowNew<System::InvalidOperationException>(Str("The slot is free; add an item instead."));
}

void ThrowSlotListReset()
{
    ThrowNew<System::NotSupportedException>();
}
