// A game script that, on its first Update, finds its tile set among the stored ones by name and
// prints its sheet ("TileSetProbe: Tiles id 0 sheet 137x103 tiles 4x3 size 32x32 spacing 2
// margin 1") and, for each tile of the sheet, the terrain that claims it with the tile's mask
// ("TileSetProbe: tile 0 ground 504"; "-" for an unclaimed tile).
#pragma once
#include "api/core/MonoBehaviour.h"

class TileSetProbe : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TileSetProbe, RederEngine::MonoBehaviour);

    Ref<System::String> setName;

    void Update();

private:
    bool m_Reported;
};
