// WorldMapCanvas: the world map's screen-space interface: the shown level's title labels, the
// map screen's buttons (menu panel, settings overlay, leaderboard, achievements), the pager and
// the rectangles kept inside the device's safe area.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class Canvas;
class CanvasGroup;
class RectTransform;
namespace UI
{
class Text;
}
} // namespace RederEngine
class MapPager;
class MapSession;
class MenuPanel;
class SlidingPanel;

class WorldMapCanvas final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(WorldMapCanvas, RederEngine::MonoBehaviour);
    static constexpr const char* kTitleSeparator = ". ";

    void ctor() { shownLevel = -1; }
    void Start();
    void OnRectTransformDimensionsChange() { FitSafeArea(); }
    void CloseOverlays();
    void OnBack();
    void FitSafeArea();
    void SetInteractable(bool value);
    int32_t get_ShownLevel() { return shownLevel; }
    // Titles the labels with the level's number and localised name; the shown level changes nothing.
    void SetLevel(int32_t index);
    Ref<MapSession> get_Session() { return owner; }
    void set_Session(const Ref<MapSession>& value) { owner = value; }
    // The first label's scale: capped, and shrunk so a long title stays within the width.
    static float LabelScale(float measuredWidth, float maxScale, float maxWidth);

    void OnOpenMenu();
    void OnCloseMenu();
    void OnSettings(bool shown);
    void OnLeaderboard();
    void OnAchievements();

    Ref<RederEngine::Canvas> canvas;
    Ref<RederEngine::CanvasGroup> canvasGroup;
    Ref<System::Array<RederEngine::UI::Text>> levelLabels;
    int32_t shownLevel;
    Ref<MenuPanel> menuPanel;
    Ref<SlidingPanel> slidePanel;
    Ref<MapSession> owner;
    Ref<RederEngine::GameObject> signInHint;
    float maxLabelScale;
    float maxLabelWidth;
    Ref<System::Array<RederEngine::RectTransform>> safeAreaRects;
    // The map's page slider, driven by the stick.
    Ref<MapPager> pager;
};
