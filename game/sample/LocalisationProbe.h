// A game script that, on its first Update, switches the game's localisation to each language it
// ships and prints the text of its key there ("LocalisationProbe: 15 title.play Spielen"), then
// the language it ends on.
#pragma once
#include "api/core/MonoBehaviour.h"

class LocalisationProbe : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LocalisationProbe, RederEngine::MonoBehaviour);

    Ref<System::String> key;

    void Update();

private:
    bool m_Reported;
};
