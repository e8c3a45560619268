// LevelTrace: a sample element that says what a wired level does. Wired to its inputs, it prints
// "level-trace F<frame> input <id>" for each value that arrives, or, when `elements` names the
// input, "level-trace F<frame> <name>" the first time one arrives there; subscribed to the level's pickup
// event, "level-trace F<frame> pickup <n>", to its checkpoint event, the first time,
// "level-trace F<frame> checkpoint <order>", and to its snapshot updates, "level-trace F<frame>
// secret <id>" for each secret found; with traceDoor, "level-trace F<frame> door" the first frame
// the door has risen (a slider has no output of its own); and at frame `frames` the final line
// with the door's rise, the platform's greatest horizontal displacement, the hero's x, the collected pickups and a
// 32-bit FNV-1a hash of those values as printed (three decimals). With traceTouch, it also prints
// "walk <kind>" for the level's walk requests and "piece grown" for the grow target's pieces.
// With a trail name, "level-trace F<frame> <trailName>" the first frame the hero's pound trail
// releases a piece; with a launch name, "level-trace F<frame> <launchName>" the first frame his
// launch state launches him; with a market name,
// "level-trace F<frame> <marketName>" the first frame the UI manager shows the market.
// Frames count from 1, the first frame the player plays.
#pragma once
#include "api/physics2d/Rigidbody2D.h"
#include "game/session/wiring/LevelElement.h"
#include "game/characters/states/WalkArgs.h"

class CheckpointElement;
class Hero;
class MushroomPiece;
class SnapshotUpdater;

class LevelTrace final : public LevelElement
{
    REDER_CLASS(LevelTrace, LevelElement);

    void Start();
    void Update();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void OnPickup(int32_t number);
    void OnCheckpoint(Ref<CheckpointElement> checkpoint);
    void OnSnapshotUpdate(Ref<SnapshotUpdater> updater);
    void OnGesture(WalkArgs request);
    void OnPieceGrown(Ref<MushroomPiece> piece);
    void PrintFinal();

    Ref<LevelRuntime> runtime;
    Ref<RederEngine::Rigidbody2D> door;
    Ref<RederEngine::Rigidbody2D> platform;
    int32_t frames;
    // The element family each input stands for, by input ID; an empty or missing name keeps the
    // "input <id>" line for every value.
    Ref<System::Collections::Generic::List<System::String>> elements;
    // Also "walk <kind>" for each walk request the level gets and "piece grown" for each piece
    // the director's grow target spawns.
    bool traceTouch;
    // Also "door" the first frame the door stands a tenth of a unit above its start.
    bool traceDoor;
    // Objects moved by elements that have no output, each printing "level-trace F<frame> <name>"
    // (its name in watchedNames) the first time it leaves its start.
    Ref<System::Collections::Generic::List<RederEngine::Transform>> watched;
    Ref<System::Collections::Generic::List<System::String>> watchedNames;
    Ref<System::String> trailName;
    Ref<System::String> marketName;
    Ref<System::String> launchName;

private:
    // The frame now being played.
    int32_t Frame() { return updates + 1; }
    void TraceTrail(const Ref<Hero>& hero);
    void TraceMarket();
    void TraceLaunch(const Ref<Hero>& hero);

    int32_t updates;
    // The named inputs that have printed their line, one bit an ID.
    int64_t namedSeen;
    float doorStartY;
    bool doorRisen;
    bool checkpointSeen;
    float platformStartX;
    float platformMaxX;
    Ref<System::Collections::Generic::List<RederEngine::Vector3>> watchedStart;
    int64_t watchedSeen;
    bool trailSeen;
    bool marketSeen;
    // The trail's release time as first seen after its trigger; a later one is a release.
    bool trailArmed;
    float trailArmedAt;
    bool launchSeen;
    // The launch state's last launch time as first seen; a later one is a launch.
    bool launchArmed;
    float launchArmedAt;
};
