#include "game/world/elements/TintedGroupElement.h"
#include <algorithm>
#include <string>
#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"

using RederEngine::Color;
using RederEngine::Transform;

namespace
{
constexpr const char* kNoBodyElementText = "The transform's object has no ObjectOperationsElement";
constexpr const char* kForeignLibraryText = "The tinted group at ";
constexpr const char* kForeignLibraryEnd = " brings a prefab set of its own, which this level does not allow";
}

void TintedGroupElement::ctor()
{
    AttachedElement::ctor();
    scale = 1.0f;
    tint = {1.0f, 1.0f, 1.0f, 1.0f};
}

void TintedGroupElement::StartInLevel(Ref<LevelRuntime> level)
{
    runtime = level;
    if (RederEngine::Object::OperatorBool(library) && library.Get() != runtime->partLibrary.Get())
        AdmitForeignLibrary();
    Ref<Transform> parent = RederEngine::Object::OperatorBool(target) ? target->get_TargetTransform() : runtime->get_SpaceRoot();
    group = Build(parent);
    library = nullptr;
}

void TintedGroupElement::AdmitForeignLibrary()
{
    if (!runtime->allowForeignLibraries)
    {
        const std::string text = kForeignLibraryText + std::to_string(pointX) + ", " + std::to_string(pointY) + kForeignLibraryEnd;
        RederEngine::Debug::LogError(Str(text.c_str()), this);
        ThrowNew<System::InvalidOperationException>(Str(text.c_str()));
    }
    runtime->RegisterLibrary(library);
}

Ref<Transform> TintedGroupElement::Build(Ref<Transform> parent)
{
    if (!RederEngine::Object::OperatorBool(library))
        return nullptr;
    Ref<Transform> built = New<RederEngine::GameObject>(Str(kGroupName))->get_transform();
    built->SetParent(parent, false);
    built->set_localPosition({pointX, pointY, 0.0f});
    built->set_localRotation(localRotation);
    built->set_localScale({scale, scale, scale});
    colourTargets = System::Array<IPlaceable>::New(parts->get_Length());
    for (int32_t i = 0; i < parts->get_Length(); ++i)
        (*colourTargets)[i] = PrefabSetAsset::PlaceItem(built, (*parts)[i], library->prefabSet, i, tint);
    return built;
}

Ref<Transform> TintedGroupElement::BuildPreview(Ref<Transform> parent)
{
    if (!RederEngine::Application::get_isPlaying() && RederEngine::Object::OperatorBool(library))
        library->prefabSet->Prepare(nullptr);
    if (!RederEngine::Object::OperatorBool(library) || !parts || parts->get_Length() == 0)
    {
        Ref<LevelRuntime> level = As<LevelRuntime>(RederEngine::Object::FindObjectOfType(RederEngine::TypeOfClass<LevelRuntime>()));
        if (!RederEngine::Object::OperatorBool(level))
            return nullptr;
        library = level->partLibrary;
    }
    Ref<Transform> built = Build(parent);
    if (!built)
        return nullptr;
    built->set_position(GetWorldPoint(nullptr));
    built->set_rotation(GetWorldRotation(nullptr));
    return built;
}

void TintedGroupElement::SetTint(float r, float g, float b, float a)
{
    tint = {r, g, b, a};
    if (!colourTargets)
        return;
    for (int32_t i = 0; i < colourTargets->get_Length(); ++i)
        (*colourTargets)[i]->SetColor(Color::MultiplyComponents((*parts)[i]->color, tint));
}

void TintedGroupElement::SetAlpha(int32_t part, float alpha)
{
    Ref<IPlaceable> piece = (*colourTargets)[part];
    Color c = piece->GetColor();
    c.a = alpha;
    piece->SetColor(c);
}

void TintedGroupElement::SaveAlphas()
{
    savedAlphas = System::Array<float>::New(colourTargets->get_Length());
    for (int32_t i = 0; i < colourTargets->get_Length(); ++i)
        (*savedAlphas)[i] = (*colourTargets)[i]->GetColor().a;
}

void TintedGroupElement::FadeOut()
{
    SaveAlphas();
    runtime->AddFixedTimer(System::ActionOf<float>::Bind(Ref<TintedGroupElement>(this), &TintedGroupElement::StepFadeOut), nullptr, kFadeSeconds);
}

void TintedGroupElement::StepFadeOut(float t)
{
    for (int32_t i = 0; i < colourTargets->get_Length(); ++i)
        SetAlpha(i, (1.0f - t) * (*savedAlphas)[i]);
}

void TintedGroupElement::FadeIn()
{
    Ref<RederEngine::GameObject> owner = group->get_gameObject();
    if (owner->get_activeSelf())
        SaveAlphas();
    else
    {
        owner->SetActive(true);
        savedAlphas = System::Array<float>::New(colourTargets->get_Length());
        for (int32_t i = 0; i < colourTargets->get_Length(); ++i)
            SetAlpha(i, 0.0f);
    }
    runtime->AddFixedTimer(System::ActionOf<float>::Bind(Ref<TintedGroupElement>(this), &TintedGroupElement::StepFadeIn), nullptr, kFadeSeconds);
}

void TintedGroupElement::StepFadeIn(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    for (int32_t i = 0; i < colourTargets->get_Length(); ++i)
    {
        const float from = (*savedAlphas)[i];
        SetAlpha(i, from + ((*parts)[i]->color.a * tint.a - from) * t);
    }
}

void TintedGroupElement::Attach(Ref<System::Object> value)
{
    Ref<Transform> transform = Cast<Transform>(value);
    if (RederEngine::Object::OperatorBool(group))
    {
        group->SetParent(transform);
        return;
    }
    Ref<ObjectOperationsElement> body = transform->get_gameObject()->GetComponent<ObjectOperationsElement>();
    if (!RederEngine::Object::OperatorBool(body))
        ThrowNew<System::InvalidOperationException>(Str(kNoBodyElementText));
    set_Target(body);
}

Ref<System::Object> TintedGroupElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case kHideInput:
        group->get_gameObject()->SetActive(false);
        return nullptr;
    case kShowInput:
        group->get_gameObject()->SetActive(true);
        return nullptr;
    case kFadeOutInput:
        FadeOut();
        return nullptr;
    case kFadeInInput:
        FadeIn();
        return nullptr;
    case kGroupInput:
        return group;
    case kAttachInput:
        Attach(value);
        return nullptr;
    case kIdleInput:
        return nullptr;
    default:
    {
        const Color c = Unbox<Color>(value);
        SetTint(c.r, c.g, c.b, c.a);
        return nullptr;
    }
    }
}

REDER_CLASS_BEGIN(TintedGroupElement, "", "TintedGroupElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(parts);
    REDER_FIELD(library);
    REDER_FIELD(scale);
    REDER_FIELD(tint);
    REDER_FIELD(group);
    REDER_FIELD_ACCESS(savedAlphas, kFieldPrivate);
    REDER_FIELD(fadeSetting);
    REDER_FIELD_ACCESS(colourTargets, kFieldPrivate);
    REDER_FIELD_ACCESS(runtime, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
    REDER_METHOD(Build);
    REDER_METHOD(BuildPreview);
    REDER_METHOD(BuildPreview);
    REDER_METHOD(OnInput);
    REDER_METHOD(SetTint);
    REDER_METHOD(GetTint);
    REDER_METHOD(get_FadeSetting);
    REDER_METHOD(set_FadeSetting);
    REDER_METHOD(FadeOut);
    REDER_METHOD(FadeIn);
REDER_CLASS_END()
