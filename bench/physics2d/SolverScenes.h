// The fixed scenes the solver is timed on: "p20", a pyramid of 210 unit boxes on a static
// ground, "islands64", 64 separate piles of 16 boxes on grounds of their own, and "pile250",
// "pile1000", "pile4000", circles, boxes and polygons dropped into an open container. Bodies never sleep, density 1, friction 0.6, gravity (0, -9.81).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/physics2d/solver/PhysicsWorld.h"

inline constexpr float kSolverSceneDt = 0.02f;
inline constexpr int kSolverSceneVelocityIterations = 8;
inline constexpr int kSolverScenePositionIterations = 3;

struct SolverScene
{
    std::unique_ptr<p2PhysicsWorld> world;
    int steps;
};

// False for an unknown name.
bool MakeSolverScene(const char* name, SolverScene& scene);
// 64-bit FNV-1a over position x, y and rotation s, c (little-endian floats) of every dynamic
// body in creation order.
uint64_t HashDynamicBodies(const p2PhysicsWorld& world);
