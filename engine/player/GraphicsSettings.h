// The global graphics and quality settings (game-manager slots 6 and 11). The player loads both at
// start-up; what they hold is read by the graphics modules, which are not part of this player yet,
// so their stored records are empty. Of the current quality level only the vertical-sync count is
// kept, which scripts set.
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

    int32_t GetVSyncCount() const { return m_VSyncCount; }
    // A new count marks the settings changed and applies the current level again; the same count
    // does nothing.
    void SetVSyncCount(int32_t count);
    // Steps each time the current level is applied, so readers of the settings see a change.
    uint32_t GetAppliedVersion() const { return m_AppliedVersion; }

private:
    int32_t m_VSyncCount = 1;
    uint32_t m_AppliedVersion = 0;
};

GraphicsSettings* FindGraphicsSettings();
QualitySettings* FindQualitySettings();
