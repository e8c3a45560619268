// The global graphics settings (game-manager slot 6). The player loads them at start-up; what they
// hold is read by the graphics modules, which are not part of this player yet, so their stored
// record is empty. The quality settings (slot 11) are in QualitySettings.h.
#pragma once
#include "engine/objects/GameManager.h"
#include "engine/objects/Serialize.h"
#include "engine/player/QualitySettings.h"

class GraphicsSettings : public GlobalGameManager
{
    REDER_DECLARE_CLASS(GraphicsSettings, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    explicit GraphicsSettings(MemLabelId label) : GlobalGameManager(label) {}
};

GraphicsSettings* FindGraphicsSettings();
