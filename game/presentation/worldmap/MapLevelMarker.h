// The level marker on every slot of the world map: whether its level is open and finished, how
// much of the level's collectable total was gathered, two statistic icons and up to five bonus
// sub-objects, and the opening and completion animations the reveal plays. MarkerBase is the
// touchable base with the flags, the appear animation and the stored statistics.
#pragma once
#include "api/animation/Animation.h"
#include "api/core/Material.h"
#include "api/core/Mesh.h"
#include "api/core/Sprite.h"
#include "api/particles/ParticleSystem.h"
#include "game/characters/pose/PoseRendererLink.h"
#include "game/session/values/ValueStore.h"
#include "game/framework/timing/TimerService.h"
#include "game/services/input/TouchTarget.h"
#include "game/session/levels/LevelAddress.h"
#include "game/presentation/worldmap/MarkerStatistic.h"

class MapSession;
class PoseMeshRenderer;


// An icon: the element group of which one variant shows, and its packed state (kind << 1 | present).
class MarkerIcon final : public System::Object
{
    REDER_CLASS(MarkerIcon, System::Object);
    void ctor() { shownVariant = -1; }
    int32_t get_Kind() { return packedState >> 1; }
    bool get_Present() { return (packedState & 1) != 0; }

    Ref<PoseElementGroup> group;
    int32_t packedState;
    int32_t shownVariant;
    // The pose element that lights the icon, shown exactly while it is lit; none when the icon's
    // look has no lit state.
    Ref<PoseElementRef> litElement;
};

class MarkerBase : public TouchTarget
{
    REDER_CLASS(MarkerBase, TouchTarget);
    static constexpr const char* kAppearState = "Appear";

    void ctor();
    void Start();
    void Update();
    virtual Ref<PoseMeshRenderer> get_Renderer() = 0;
    virtual void PlayCompletion(Ref<System::Action> callback) = 0;
    virtual void SetState(bool isOpen, int32_t count, bool isCompleted, bool isNewlyOpened, bool isJustCompleted);
    void PlayReveal(const Ref<System::Action>& callback, const Ref<MapSession>& map);
    // The appear animation's closing event.
    void OnAppearDone();
    // Stores the store's value of every statistic of the definition (NaN when absent).
    void StoreStatistics(const Ref<ValueStore>& store, const Ref<LevelAddress>& address);
    // A stored value differs from the store's (NaN equals NaN).
    bool StatisticsDiffer(const Ref<ValueStore>& store, const Ref<LevelAddress>& address);
    // Shows variant index of the group and hides the others; -1 hides all.
    static void ShowVariant(const Ref<MarkerIcon>& icon, int32_t index);
    static bool TryGetStatistic(const Ref<ValueStore>& store, const Ref<LevelAddress>& address, int32_t index, float& value);

    Ref<TimerService> timers;
    Ref<RederEngine::Animator> animator;
    Ref<System::String> appearState;
    bool newlyOpened;
    bool justCompleted;
    bool completed;
    bool open;
    Ref<System::Action> appearDone;
    Ref<System::Array<float>> statisticValues;
    Ref<MarkerStatistics> definition;
    // The map walker stands here.
    bool occupied;
    // The map panel's second look for a map without objectives.
    bool secondLook;

private:
    void PlayCompletionStep(const Ref<System::Action>& callback, const Ref<MapSession>& map);
};

class MapLevelMarker final : public MarkerBase
{
    REDER_CLASS(MapLevelMarker, MarkerBase);
    static constexpr int32_t kBitmaskKind = 2;
    struct Statics
    {
        Ref<System::Collections::Generic::List<int32_t>> maskMembers;
        static void cctor(Statics& statics);
    };

    void Start();
    void Update();
    Ref<PoseMeshRenderer> get_Renderer() override;
    bool get_IsFull() { return count >= MarkerMath::RequiredCount(total); }
    float get_Fraction() { return MarkerMath::Fraction(total, count); }
    int32_t get_RequiredCount() { return MarkerMath::RequiredCount(total); }
    bool HasBitmaskStatistic();
    bool IsSubObjectActive(int32_t index);
    void SetSubObjectActive(int32_t index, bool on);
    void SetSpriteMesh(const Ref<RederEngine::Sprite>& sprite, const Ref<RederEngine::Material>& material);
    float LoadStatistics(const Ref<ValueStore>& store, const Ref<LevelAddress>& address);
    float ShowStatistic(int32_t index, const Ref<ValueStore>& store, const Ref<LevelAddress>& address);
    void SetState(bool isOpen, int32_t shownCount, bool isCompleted, bool isNewlyOpened, bool isJustCompleted) override;
    void PlayCompletion(Ref<System::Action> callback) override;
    // Icon 0 keeps its variant either way; only its lit element follows.
    void SetFirstIconLit(bool lit);
    void PlayEffect();
    void SetFullIndicator(bool visible);

    int32_t total;
    int32_t count;
    Ref<RederEngine::ParticleSystem> effect;
    Ref<PoseElementRef> fullElement;
    Ref<System::Array<MarkerIcon>> icons;
    Ref<System::Collections::Generic::List<PoseMeshRenderer>> subRenderers;
    int32_t openRange;
    int32_t fullRange;
    int32_t fullLoopRange;
    Ref<PoseElementRef> overlayElement;
    Ref<RederEngine::Mesh> spriteMesh;
    Ref<RederEngine::Material> spriteMaterial;
    bool firstIconLit;
    bool fullShown;
};
