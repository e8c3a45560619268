// Hud: the world map's information panel. When the player picks a map it slides in from the
// right edge in front of the camera and shows the map's number, objectives, the collectible
// count with a count-up and fill indicator, a completion badge and the best time against the
// target; new-hint markers sit on objective buttons whose hint is unseen; a tap on the shown
// panel starts the map.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/timing/TimerService.h"
#include "game/services/input/TouchTarget.h"
#include "game/session/levels/LevelAddress.h"

namespace RederEngine
{
class Animation;
class Behaviour;
class TextMesh;
} // namespace RederEngine
class CallbackAction;
class Hud;
class MapLevelMarker;
class MapSession;
class MarkerBase;
class PoseElementGroup;
class PoseElementRef;
class PoseMeshRenderer;
class SelectableForwarder;
class TouchEventArgs;
class ValueStore;

// Where the panel stands, in the camera's frame, and its scale factor over the built scale.
struct HudPlacement
{
    RederEngine::Vector3 position;
    float factor;

    static void Apply(const HudPlacement& placement, const Ref<RederEngine::Transform>& transform, float baseX, float baseY, float baseZ);
    static HudPlacement Capture(const Ref<RederEngine::Transform>& transform, float baseX);
    // The position unclamped, the factor a + (b - a) t.
    static HudPlacement Lerp(const HudPlacement& a, const HudPlacement& b, float t);
};

// The objective description bubble: its object shows, with the text on its label, over the
// collider or point it is shown at, keeping its own depth.
class HintBubble final : public TouchTarget
{
    REDER_CLASS(HintBubble, TouchTarget);
    void Show(const Ref<RederEngine::Collider2D>& at, const Ref<System::String>& text, bool wrapsWords);
    // Shows the text at the point for the owner; asked again for the shown owner, it hides.
    void ShowFor(const Ref<System::Object>& owner, const Ref<System::String>& text, bool wrapsWords, float x, float y);
    void Hide();

    Ref<RederEngine::TextMesh> label;
    Ref<System::String> shownText;
    Ref<RederEngine::Collider2D> shownAt;
    Ref<System::Object> shownFor;
    float shownX;
    float shownY;

private:
    void Display(float x, float y);
};

// The time display of the panel: the objective's target against the best time.
class HudTimeObjective final : public System::Object
{
    REDER_CLASS(HudTimeObjective, System::Object);
    void ctor(Ref<Hud> owner) { hud = owner; }
    void Refresh(const Ref<MapLevelMarker>& node);

    Ref<Hud> hud;
    bool on;
};

class Hud final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Hud, RederEngine::MonoBehaviour);
    static constexpr const char* kCountPrefix = "0/";
    static constexpr const char* kCountSeparator = "/";
    static constexpr const char* kTimeSeparator = " / ";
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kCountSeconds = 1.2f;
    static constexpr float kIconDelay = 0.15f;
    static constexpr int32_t kTimeObjective = 2;
    static constexpr int32_t kCollectibleObjective = 1;
    static constexpr int32_t kCollectibleKind = 2;
    static constexpr int32_t kCountKind = 6;

    void ctor();
    void Build();
    // Shows a map's information; another map shown slides out first, the shown one does nothing.
    void ShowMap(const Ref<LevelAddress>& address, const Ref<MarkerBase>& node, bool panelActive);
    void Hide();
    // Out of view at once, as when its screen leaves: a slide on game time would stand still
    // while a change holds the clock and show over the next screen.
    void HideNow();
    void Update();
    Ref<LevelAddress> get_ShownAddress() { return shownAddress; }
    bool IsShown() { return shown == 1; }
    bool IsSliding() { return slide.Get() != nullptr; }
    // Whole minutes and two-digit seconds of the value rounded down; NaN gives the fixed text.
    static Ref<System::String> FormatTime(float seconds);
    static Ref<System::String> ObjectiveText(int32_t kind, float value);

    void OnPanelTapped(Ref<System::Object> sender, Ref<TouchEventArgs> touch);
    void OnObjectiveTapped(Ref<System::Object> sender, Ref<TouchEventArgs> touch);
    // Pad and keyboard press the target through a focus component on its object.
    static Ref<SelectableForwarder> AddFocus(const Ref<TouchTarget>& target);
    void SetMode(int32_t mode);
    void SetMarker(int32_t index, bool on);
    HudPlacement Anchor(int32_t mode, RederEngine::Vector3 offset);

    // Settings.
    Ref<PoseMeshRenderer> specialIcon;
    Ref<PoseMeshRenderer> fillIcon;
    Ref<System::Array<PoseMeshRenderer>> collectibleIcons;
    int32_t timeObjectiveKind;
    int32_t markedState;
    int32_t appearState;
    int32_t numberState;
    int32_t fillState;
    int32_t fillDoneState;
    Ref<PoseElementGroup> numberFrames;
    Ref<PoseElementGroup> objective0Frames;
    Ref<PoseElementGroup> objective1Frames;
    Ref<PoseElementRef> timeMark;
    Ref<PoseElementRef> extraMark;
    RederEngine::Vector3 hiddenOffset;
    RederEngine::Vector3 shownOffset;
    float depth;
    RederEngine::Vector3 fillFullPosition;
    RederEngine::Vector3 fillEmptyPosition;
    Ref<RederEngine::GameObject> completeBadge;
    Ref<RederEngine::Behaviour> completeEffect;
    Ref<RederEngine::TextMesh> countText;
    Ref<RederEngine::TextMesh> timeText;
    Ref<TouchTarget> panelTarget;
    Ref<System::Array<TouchTarget>> objectiveButtons;
    Ref<PoseElementGroup> plainFrames;
    int32_t altOnState;
    int32_t altOnSecondState;
    int32_t altHideState;
    int32_t altOffState;
    int32_t altOffSecondState;
    Ref<RederEngine::Animation> markerPrefab;
    Ref<RederEngine::Behaviour> altEffect;
    Ref<HintBubble> bubble;
    // The shown map's title, as the level's notice names it.
    Ref<RederEngine::TextMesh> nameText;

    // Run-time state.
    Ref<System::ActionOf<LevelAddress>> playCallback;
    // The map that made the panel.
    Ref<MapSession> map;
    bool altLook;
    Ref<System::Array<RederEngine::Animation>> markers;
    bool hintsShown;
    bool hintsDirty;
    Ref<MapLevelMarker> objectiveNode;
    Ref<CallbackAction> slide;
    int32_t shown;
    Ref<TimerService> timers;
    Ref<System::Action> pending;
    Ref<LevelAddress> shownAddress;
    Ref<HudTimeObjective> timeObjective;
    // The panel target's focus component, for pad and keyboard play.
    Ref<SelectableForwarder> focus;
    RederEngine::Vector3 baseScale;
    // The best values shown against the targets; the director's store when unset.
    Ref<ValueStore> results;
    Ref<CallbackAction> countUp;

private:
    void Slide(bool show, float duration);
    void OnSlideDone();
    void ShowNow(const Ref<LevelAddress>& address, const Ref<MarkerBase>& node, bool panelActive);
    // Only a shown panel's targets take part in navigation; a hidden one's would be found from
    // the level's menus.
    void SetFocusEnabled(bool enabled);
    void Fill(const Ref<LevelAddress>& address, const Ref<MarkerBase>& node);
    void FillPlainNode(const Ref<LevelAddress>& address, const Ref<MarkerBase>& node);
    void FillObjectiveNode(const Ref<LevelAddress>& address, const Ref<MapLevelMarker>& node);
    void AfterShown(const Ref<MapLevelMarker>& node);
    void CountUp(int32_t count, int32_t total, float fraction);
    void SetCountText(int32_t shownCount, int32_t total);
    void PlaceFill(float fraction);
    void ObjectiveOf(int32_t index, int32_t& kind, float& value);
};
