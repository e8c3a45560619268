#include "game/world/sound/GroundSound.h"

#include <cstdio>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/audio/SoundKit.h"

namespace
{
const char kDefaultSurface[] = "Default";
const char kDiagnosticMarker[] = "sounddebug";
} // namespace

bool GroundSound::IsGrounded()
{
    Ref<RederEngine::Rigidbody2D> body = sensor->get_Rigidbody();
    return body->get_simulated() && body->get_bodyType() != RederEngine::RigidbodyType2D::Kinematic && sensor->get_IsGrounded();
}

void GroundSound::Check()
{
    const bool grounded = IsGrounded();
    if (grounded)
    {
        Ref<RederEngine::Collider2D> ground = sensor->groundCollider;
        if (RederEngine::Object::OperatorBool(ground) && ground.Get() != lastGround.Get())
        {
            lastGround = ground;
            Ref<RederEngine::Component> source = ground->get_gameObject()->GetComponent(RederEngine::TypeOfClass<ISurfaceProvider>());
            Ref<RederEngine::Object> found = source ? Cast<ISurfaceProvider>(source)->GetSurface() : nullptr;
            surface = RederEngine::Object::OperatorBool(found) ? found : nullptr;
            Ref<System::String> state = surface ? surface->get_name() : Str(kDefaultSurface);
            if (switchGroup && switchGroup->get_Length() > 0)
                AkSoundEngine::SetSwitch(switchGroup, state, get_gameObject());
        }
        if (!wasGrounded && postOnLanding)
            AkSoundEngine::PostEvent(landingEventId, get_gameObject());
    }
    wasGrounded = grounded;
}

void GroundSound::LogDiagnostic(Ref<System::String> message)
{
    std::string name = sensor->get_gameObject()->get_name()->ToUtf8();
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    if (name.find(kDiagnosticMarker) == std::string::npos)
        return;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", double(RederEngine::Time::get_time()));
    RederEngine::Debug::Log(System::String::Concat(message, Str(" @ "), Str(seconds)));
}

REDER_CLASS_BEGIN(ISurfaceProvider, "", "ISurfaceProvider")
    REDER_METHOD(GetSurface);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GroundSound, "", "GroundSound")
    REDER_FIELD(sensor);
    REDER_FIELD(switchGroup);
    REDER_FIELD(postOnLanding);
    REDER_FIELD(landingEventId);
    REDER_FIELD(lastGround);
    REDER_FIELD(wasGrounded);
    REDER_FIELD(surface);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Update);
    REDER_METHOD(Check);
    REDER_METHOD(IsGrounded);
    REDER_METHOD(LogDiagnostic);
REDER_CLASS_END()
