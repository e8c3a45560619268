// A level element that stays dormant, with the offset holder and translation helper it uses.
#pragma once
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/session/wiring/LevelElement.h"


class DormantElement final : public LevelElement
{
    REDER_CLASS(DormantElement, LevelElement);
    void Awake();
    Ref<RederEngine::Object> get_RefA() { return refA; }
    void set_RefA(Ref<RederEngine::Object> value) { refA = value; }
    Ref<RederEngine::Object> get_RefB() { return refB; }
    void set_RefB(Ref<RederEngine::Object> value) { refB = value; }
    Ref<RederEngine::Object> get_RefC() { return refC; }
    void set_RefC(Ref<RederEngine::Object> value) { refC = value; }
    // Null while the callback is unset.
    Ref<System::Object> Invoke(Ref<System::Object> a, Ref<System::Object> b);

    Ref<RederEngine::Object> refA;
    Ref<RederEngine::Object> refB;
    Ref<RederEngine::Object> refC;
    Ref<System::FuncOf2<System::Object, System::Object, System::Object>> callback;
};

class OffsetHolder final : public System::Object
{
    REDER_CLASS(OffsetHolder, System::Object);
    RederEngine::Vector3 get_Offset() { return {x, y, z}; }
    float x;
    float y;
    float z;
};

class TranslationHelper final : public System::Object
{
    REDER_CLASS(TranslationHelper, System::Object);
    static RederEngine::Matrix4x4 Make(float x, float y, float z);
};
