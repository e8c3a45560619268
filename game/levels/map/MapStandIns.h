// What the world map uses of the game's UI before that UI arrives: the canvas's menu and slide
// panels and settings overlay. Each keeps the state the map relies
// on and notes its calls in StandInCalls.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/levels/LevelAddress.h"

class MapLevelMarker;
class MapMarkerSlot;
class MapPage;
class MapPager;
class MapSession;

// The map screen's menu panel: closed, closing, open, opening; each change ends at once here.
class MapMenuPanel final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MapMenuPanel, RederEngine::MonoBehaviour);
    static constexpr int32_t kClosed = 0;
    static constexpr int32_t kClosing = 1;
    static constexpr int32_t kOpen = 2;
    static constexpr int32_t kOpening = 3;
    void Open(bool animate);
    void Close(bool animate);

    int32_t state;
    Ref<RederEngine::MonoBehaviour> owner;
};

// A panel that slides in from the screen edge.
class MapSlidePanel final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MapSlidePanel, RederEngine::MonoBehaviour);
    void Prepare() { prepared = true; }
    void Close() { open = false; }

    bool prepared;
    bool open;
};

// The settings overlay over the map.
struct MapModalOverlay
{
    static void SetShown(bool shown);
};
