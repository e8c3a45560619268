// A game script that loads sound banks by name through the sound kit on its first update and says
// on the console what each load and unload answered: the initialisation bank, the level bank with
// what it holds, the level bank again (already loaded); it then posts the level bank's play event
// ("Play_" and the bank's name) on its object and unloads the level bank on its next update, so
// the mix holds one frame of the event's sound.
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
    bool m_Done;
    bool m_Unloaded;
};
