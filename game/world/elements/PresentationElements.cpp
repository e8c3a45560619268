#include "game/world/elements/PresentationElements.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Handheld.h"
#include "api/core/Object.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/world/level/LevelRuntime.h"

using RederEngine::Vector3;

namespace
{
const char* const kSoundObjectName = "level sound";

Ref<System::String> OwnText(const Ref<System::Object>& value)
{
    return value ? value->ToString() : Str("");
}
} // namespace

void TextDisplayElement::StartInSpace(Ref<LevelSpace> space)
{
    const Ref<RederEngine::Transform> display = CreateDisplay(ResolveTarget(space));
    textMesh = display ? display->GetComponent<RederEngine::TextMesh>() : nullptr;
    SetTextFrom(nullptr);
}

Ref<RederEngine::Transform> TextDisplayElement::CreateDisplay(Ref<RederEngine::Transform> parent)
{
    if (!RederEngine::Object::OperatorBool(textMesh))
        return nullptr;
    const Ref<RederEngine::TextMesh> made = Cast<RederEngine::TextMesh>(RederEngine::Object::Instantiate(textMesh));
    const Ref<RederEngine::Transform> transform = made->get_transform();
    transform->SetParent(parent);
    transform->set_localPosition({pointX, pointY, 0.0f});
    transform->set_localRotation(localRotation);
    transform->set_localScale({scale, scale, scale});
    return transform;
}

void TextDisplayElement::ApplyTo(Ref<LevelSpace> space, Ref<RederEngine::Transform> display)
{
    display->set_position(GetWorldPoint(space));
    display->set_rotation(GetWorldRotation(space));
    display->set_localScale({scale, scale, scale});
    if (!System::String::IsNullOrEmpty(format))
        display->GetComponent<RederEngine::TextMesh>()->set_text(format);
}

Ref<System::String> TextDisplayElement::TextOf(Ref<System::Object> value)
{
    if (System::String::IsNullOrEmpty(format))
        return OwnText(value);
    try
    {
        return System::String::Format(format, value);
    }
    catch (const ThrownException& thrown)
    {
        if (!thrown.As<System::FormatException>())
            throw;
        const std::string message = "TextDisplayElement: the format \"" + format->ToUtf8() + "\" does not fit its one value: " + thrown.GetException()->get_Message()->ToUtf8();
        RederEngine::Debug::LogError(Str(message.c_str()), this);
        return nullptr;
    }
}

void TextDisplayElement::SetTextFrom(Ref<System::Object> value)
{
    const Ref<System::String> text = TextOf(value);
    if (text && RederEngine::Object::OperatorBool(textMesh))
        textMesh->set_text(text);
}

Ref<System::Object> TextDisplayElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId == 0 || inputId == 2)
        SetTextFrom(value);
    else if (inputId == 1)
        textMesh->set_text(System::String::Concat(textMesh->get_text(), OwnText(value)));
    return nullptr;
}

void AudioSourceElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    PointElement::StartInLevel(runtime);
    if (!RederEngine::Object::OperatorBool(runtime->soundClips))
        return;
    Build(runtime->soundClips, runtime->get_Root());
    Play();
}

void AudioSourceElement::Build(Ref<AudioClipTable> clips, Ref<RederEngine::Transform> parent)
{
    Ref<RederEngine::AudioSource> made;
    if (RederEngine::Object::OperatorBool(source))
    {
        made = Cast<RederEngine::AudioSource>(RederEngine::Object::Instantiate(source));
    }
    else
    {
        made = New<RederEngine::GameObject>(Str(kSoundObjectName))->AddComponent<RederEngine::AudioSource>();
        made->set_spatialBlend(0.0f);
    }
    clips->ApplyClip(made, clipIndex);
    made->set_loop(loop);
    made->get_transform()->SetParent(parent);
    made->get_transform()->set_localPosition({pointX, pointY, 0.0f});
    source = made;
}

void AudioSourceElement::Play()
{
    if (!source->get_isPlaying())
        source->set_volume(0.0f);
    started = true;
    if (source->get_loop())
        set_enabled(true);
    else
        source->set_volume(volume);
    source->Play();
}

bool FullScreenVideoElement::IsPlayablePath(Ref<System::String> path)
{
    if (System::String::IsNullOrEmpty(path))
        return false;
    const std::string text = path->ToUtf8();
    if (text.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

Ref<System::Object> FullScreenVideoElement::OnInput(int32_t, Ref<System::Object>)
{
    if (!IsPlayablePath(moviePath))
    {
        const std::string message = "A full-screen movie path must not be empty or climb out with \"..\": \"" +
                                    (moviePath ? moviePath->ToUtf8() : std::string()) + "\"";
        RederEngine::Debug::LogError(Str(message.c_str()), this);
        return nullptr;
    }
    RederEngine::Handheld::PlayFullScreenMovie(moviePath, RederEngine::Color{0.0f, 0.0f, 0.0f, 1.0f}, RederEngine::FullScreenMovieControlMode::Hidden,
                                               RederEngine::FullScreenMovieScalingMode::AspectFit);
    return nullptr;
}

REDER_CLASS_BEGIN(TextDisplayElement, "", "TextDisplayElement")
    REDER_FIELD(textMesh);
    REDER_FIELD(format);
    REDER_FIELD(scale);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInSpace);
    REDER_METHOD(OnInput);
    REDER_METHOD(TextOf);
    REDER_METHOD(SetTextFrom);
    REDER_METHOD(get_Display);
    REDER_METHOD(CreateDisplay);
    REDER_METHOD(ApplyTo);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AudioSourceElement, "", "AudioSourceElement")
    REDER_FIELD(loop);
    REDER_FIELD(source);
    REDER_FIELD(clipIndex);
    REDER_FIELD_ACCESS(started, kFieldPrivate);
    REDER_FIELD(volume);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(Build);
    REDER_METHOD(Play);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FullScreenVideoElement, "", "FullScreenVideoElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(moviePath);
    REDER_METHOD(OnInput);
    REDER_METHOD(IsPlayablePath);
REDER_CLASS_END()
