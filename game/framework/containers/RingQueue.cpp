#include "game/framework/containers/RingQueue.h"

void ThrowRingQueueEmpty()
{
    ThrowNew<System::InvalidOperationException>(Str("The ring queue is empty."));
}
