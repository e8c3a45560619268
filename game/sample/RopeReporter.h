// RopeReporter: hangs the first level's rope and says where it is. Standing in for the level
// editor, which builds ropes before a level is saved, it makes the rope kind database from its
// material, builds the rope, hangs its start on the anchor's body and keeps its links out of the
// hero's collisions. Every 60 frames it prints the last link's position and the screen pixel of
// the last link's middle.
#pragma once
#include "api/core/Material.h"
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Rigidbody2D.h"

class Rope;

class RopeReporter final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RopeReporter, RederEngine::MonoBehaviour);
    static constexpr int32_t kReportEvery = 60;
    // The rope's links meet nothing on layer 0 (the level's own objects); by default they sit on
    // a layer of their own, and a rope the hero climbs sits on the chain layer his taps look at.
    static constexpr int32_t kRopeLayer = 12;

    void ctor() { linkLayer = kRopeLayer; }
    void Start();
    void Update();

    Ref<Rope> rope;
    Ref<RederEngine::Rigidbody2D> anchor;
    Ref<RederEngine::Material> material;
    int32_t linkLayer;
    int32_t frame;
};
