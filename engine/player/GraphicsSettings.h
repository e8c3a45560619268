// The global graphics and quality settings (game-manager slots 6 and 11). The player loads both at
// start-up; what they hold is read by the graphics modules, which are not part of this player yet,
// so their stored records are empty.
#pragma once
#include "engine/objects/GameManager.h"
#include "engine/objects/Serialize.h"

class GraphicsSettings : public GlobalGameManager
{
    REDER_DECLARE_CLASS(GraphicsSettings, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    explicit GraphicsSettings(MemLabelId label) : GlobalGameManager(label) {}
};

class QualitySettings : public GlobalGameManager
{
    REDER_DECLARE_CLASS(QualitySettings, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    explicit QualitySettings(MemLabelId label) : GlobalGameManager(label) {}
};

GraphicsSettings* FindGraphicsSettings();
