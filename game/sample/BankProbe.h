// A game script that loads sound banks by name through the sound kit on its first update and says
// on the console what each load and unload answered: the initialisation bank, the level bank with
// what it holds, the level bank again (already loaded); it then posts the level bank's play event
// ("Play_" and the bank's name) on its object and unloads the level bank three updates later, so
// the mix holds a few frames of the event's sound (the host's mix runs a frame behind).
#pragma once
#include "api/core/MonoBehaviour.h"

class BankProbe : public RederEngine::MonoBehaviour
{
    REDER_CLASS(BankProbe, RederEngine::MonoBehaviour);
    void ctor();

    void Update();

    Ref<System::String> initBank;
    Ref<System::String> levelBank;

private:
    int32_t m_Updates;
};
