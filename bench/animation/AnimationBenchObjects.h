// The object model the animation benchmarks run on: the core classes and the animation classes
// each benchmark registers, numbered and initialised as the player does it.
#pragma once
#include <string>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"

inline void StartAnimationBenchObjectModel(void (*registerClasses)())
{
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    registerClasses();
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
}

// A looping 2-second clip moving "Bone0" ... "Bone<bones - 1>" to (index, 0 .. 4, bone), built as
// a muscle clip by the caller once its other curves are added.
inline AnimationClip* NewBenchBoneClip(int index, int bones)
{
    AnimationClip* clip = NewObject<AnimationClip>(kMemAnimation);
    clip->SetName(("clip" + std::to_string(index)).c_str());
    clip->GetSettings().loopTime = true;
    clip->GetSettings().stopTime = 2.0f;
    for (int b = 0; b < bones; ++b)
    {
        AnimationCurveVec3 position;
        for (int k = 0; k <= 4; ++k)
            position.AddKey(KeyframeTpl<Vector3f>(float(k) * 0.5f, Vector3f(float(index), float(k), float(b))));
        position.SetLinearTangents();
        clip->AddPositionCurve(position, ("Bone" + std::to_string(b)).c_str());
    }
    return clip;
}
