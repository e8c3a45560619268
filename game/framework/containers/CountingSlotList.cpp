#include "game/framework/containers/CountingSlotList.h"

void LogCountingSlotListCounters(const Ref<System::String>& label, int32_t hits, int32_t requests)
{
    Ref<System::String> text = System::String::Concat(label, Str(" lookups hit "), System::Int32{hits}.ToString());
    RederEngine::Debug::Log(System::String::Concat(text, Str(" of "), System::Int32{requests}.ToString()));
}
