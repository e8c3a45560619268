#include "game/sample/TileSetProbe.h"

#include <cstdio>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/tiles/TerrainType.h"
#include "game/world/tiles/TileSet.h"

void TileSetProbe::Update()
{
    if (m_Reported)
        return;
    m_Reported = true;
    Ref<TileSet> tiles = TileSet::FindByName(setName);
    if (!tiles)
    {
        std::printf("TileSetProbe: no tile set %s\n", setName->ToUtf8().c_str());
        return;
    }
    Ref<RederEngine::Texture> sheet = tiles->get_texture();
    const bool hasSheet = RederEngine::Object::OperatorBool(sheet);
    std::printf("TileSetProbe: %s id %d sheet %dx%d tiles %dx%d size %dx%d spacing %d margin %d\n", tiles->name->ToUtf8().c_str(), tiles->get_id(),
                hasSheet ? sheet->get_width() : 0, hasSheet ? sheet->get_height() : 0, tiles->get_tileCount()->x, tiles->get_tileCount()->y,
                tiles->get_tileSize()->x, tiles->get_tileSize()->y, tiles->get_spacing(), tiles->get_margin());
    const int32_t count = tiles->get_tileCount()->Area();
    for (int32_t index = 0; index < count; ++index)
    {
        Ref<TerrainType> terrain = TerrainType::Find(tiles, index);
        if (terrain)
            std::printf("TileSetProbe: tile %d %s %d\n", index, terrain->name->ToUtf8().c_str(), terrain->ShapeAt(index)->get_mask());
        else
            std::printf("TileSetProbe: tile %d -\n", index);
    }
}

REDER_CLASS_BEGIN(TileSetProbe, "", "TileSetProbe")
    REDER_FIELD(setName);
    REDER_FIELD_ACCESS(m_Reported, kFieldPrivate);
    REDER_METHOD(Update);
REDER_CLASS_END()
