#include "game/dev/EventLogger.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include "api/core/GameObject.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "plugins/native/PluginEntries.h"

void EventLogger::ReportVelocity()
{
    const RederEngine::Vector2 velocity = GetComponent<RederEngine::Rigidbody2D>()->get_velocity();
    char line[96];
    std::snprintf(line, sizeof line, "velocity x %.2f, y %.2f, speed %.2f", velocity.x, velocity.y, velocity.get_length());
    Log(Str(line), this);
}

void EventLogger::Log(Ref<System::String> message, Ref<RederEngine::Component> component)
{
    const std::string owner = RederEngine::Object::OperatorBool(component) ? component->get_gameObject()->get_name()->ToUtf8() : std::string();
    const std::string line = owner + ": " + (message ? message->ToUtf8() : std::string());
    // The plug-in answers with a heap copy of the line, which nobody reads.
    std::free(PluginLogAndCopyString(line.c_str()));
}

void EventLogger::FixedUpdate()
{
    if (HasCategory(kVelocity))
        ReportVelocity();
}

void EventLogger::Note(int32_t category, const char* text)
{
    if (HasCategory(category))
        Log(Str(text), this);
}

void EventLogger::NoteWith(const char* text, const Ref<System::Object>& argument)
{
    if (HasCategory(kContacts))
        Log(System::String::Concat(Str(text), argument ? argument->ToString() : Str("null")), this);
}

REDER_CLASS_BEGIN(EventLogger, "", "EventLogger")
    REDER_FIELD(categories);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(ReportVelocity);
    REDER_METHOD(Log);
    REDER_METHOD(HasCategory);
    REDER_METHOD(Awake);
    REDER_METHOD(Start);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(FixedUpdate);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(OnTriggerExit2D);
    REDER_METHOD(OnCollisionEnter2D);
    REDER_METHOD(OnBecameVisible);
    REDER_METHOD(OnBecameInvisible);
REDER_CLASS_END()
