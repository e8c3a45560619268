// EventLogger: prints the engine notifications its object receives, in categories that can be
// switched on one by one, and on request the velocity of its 2D body. Lines go to the device
// console through the plug-in's print call.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Collision2D.h"

class EventLogger final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(EventLogger, RederEngine::MonoBehaviour);
    static constexpr int32_t kLifecycle = 1;
    static constexpr int32_t kActivation = 2;
    static constexpr int32_t kVelocity = 4;
    static constexpr int32_t kContacts = 8;
    static constexpr int32_t kVisibility = 16;

    void ctor() { categories = kLifecycle | kActivation; }
    void ReportVelocity();
    // Prefixed with the component's object name (empty when it is gone).
    static void Log(Ref<System::String> message, Ref<RederEngine::Component> component);
    bool HasCategory(int32_t mask) { return (categories & mask) != 0; }

    void Awake() { Note(kLifecycle, "Awake"); }
    void Start() { Note(kLifecycle, "Start"); }
    void OnEnable() { Note(kActivation, "OnEnable"); }
    void OnDisable() { Note(kActivation, "OnDisable"); }
    void OnDestroy() { Note(kActivation, "OnDestroy"); }
    void FixedUpdate();
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other) { NoteWith("OnTriggerEnter2D ", Ref<System::Object>(other)); }
    void OnTriggerExit2D(Ref<RederEngine::Collider2D> other) { NoteWith("OnTriggerExit2D ", Ref<System::Object>(other)); }
    void OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision) { NoteWith("OnCollisionEnter2D ", Ref<System::Object>(collision)); }
    void OnBecameVisible() { Note(kVisibility, "OnBecameVisible"); }
    void OnBecameInvisible() { Note(kVisibility, "OnBecameInvisible"); }

    int32_t categories;

private:
    void Note(int32_t category, const char* text);
    void NoteWith(const char* text, const Ref<System::Object>& argument);
};
