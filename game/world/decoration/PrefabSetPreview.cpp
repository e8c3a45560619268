#include "game/world/decoration/PrefabSetPreview.h"

#include <cmath>
#include "api/core/Application.h"
#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/decoration/PrefabSetAsset.h"
#include "game/world/level/ObjectActivation.h"

void PrefabSetPreview::ctor()
{
    selectionA = New<System::Collections::Generic::HashSet<int32_t>>();
    selectionB = New<System::Collections::Generic::HashSet<int32_t>>();
    selectionAData = System::Array<int32_t>::New(0);
    selectionBData = System::Array<int32_t>::New(0);
}

Ref<PrefabSetPreview> PrefabSetPreview::GetOrCreate(Ref<RederEngine::Transform> anchor, Ref<System::Object> prefabSet, Ref<System::ActionOf<System::Object>> onShown,
                                                    Ref<RederEngine::GameObject> extraRoot)
{
    Statics& statics = StaticsOf<PrefabSetPreview>();
    Ref<PrefabSetPreview> preview = statics.instance;
    if (!RederEngine::Object::OperatorBool(preview))
        preview = RederEngine::Object::FindObjectOfTypeGeneric<PrefabSetPreview>();
    if (!RederEngine::Object::OperatorBool(preview))
        preview = New<RederEngine::GameObject>(Str(kObjectName))->AddComponent<PrefabSetPreview>();
    statics.instance = preview;
    preview->shown = false;
    preview->prefabSet = prefabSet;
    preview->onShown = onShown;
    preview->Rebuild();
    preview->extraRoot = extraRoot;
    if (RederEngine::Object::OperatorBool(anchor))
    {
        Ref<RederEngine::Transform> transform = preview->get_transform();
        transform->set_localPosition(anchor->get_position());
        transform->set_localRotation(anchor->get_rotation());
    }
    return preview;
}

Ref<PrefabSetPreview> PrefabSetPreview::Show(Ref<RederEngine::Transform> anchor, Ref<System::Object> prefabSet, Ref<System::ActionOf<System::Object>> onShown,
                                             Ref<RederEngine::GameObject> extraRoot, Ref<System::Object> tag, Ref<System::Object> mode, float p1, float p2, float p3,
                                             float p4, float fieldOfView)
{
    Ref<PrefabSetPreview> preview = GetOrCreate(anchor, prefabSet, onShown, extraRoot);
    preview->tag = tag;
    preview->anchorPosition = anchor->get_localPosition();
    preview->shown = true;
    preview->buildParameters = {p1, p2, p3, p4};
    preview->mode = mode;
    preview->viewExtent = ViewExtent(fieldOfView);
    return preview;
}

RederEngine::Vector2 PrefabSetPreview::ViewExtent(float fieldOfView)
{
    const float f = std::tan(fieldOfView * 0.5f * kDegreesToRadians);
    return {f * 16.0f / 9.0f, f};
}

int32_t PrefabSetPreview::SortingOrderFor(float z)
{
    const float order = std::trunc(z * -100.0f);
    // Written out: far-off renderers saturate instead of wrapping.
    if (!(order == order))
        return 0;
    if (order >= 2147483520.0f)
        return INT32_MAX;
    if (order <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(order);
}

void PrefabSetPreview::Rebuild()
{
    GameUtils::DestroyChildren(get_transform());
    Ref<RederEngine::Transform> root = PrefabSetAsset::BuildRoot(prefabSet, buildParameters);
    if (RederEngine::Object::OperatorBool(root))
    {
        root->SetParent(get_transform(), true);
        root->set_localPosition({0, 0, 0});
    }
    builtRoot = root;
    SortRenderers();
}

void PrefabSetPreview::SortRenderers()
{
    // Each only while it lives: a scene without the activation singleton sorts the other two.
    Ref<ObjectActivation> activation = ObjectActivation::Find();
    for (Ref<RederEngine::GameObject> holder : {RederEngine::Object::OperatorBool(builtRoot) ? builtRoot->get_gameObject() : nullptr, extraRoot,
                                                RederEngine::Object::OperatorBool(activation) ? activation->get_gameObject() : nullptr})
    {
        if (!RederEngine::Object::OperatorBool(holder))
            continue;
        Ref<System::Array<RederEngine::Renderer>> renderers = holder->GetComponentsInChildren<RederEngine::Renderer>(false);
        for (int32_t i = 0; i < renderers->get_Length(); ++i)
        {
            Ref<RederEngine::Renderer> renderer = (*renderers)[i];
            const RederEngine::Bounds bounds = renderer->get_bounds();
            const float z = bounds.m_Extents.x != 0.0f ? bounds.m_Center.z : renderer->get_transform()->get_position().z;
            renderer->set_sortingOrder(SortingOrderFor(z));
        }
    }
}

void PrefabSetPreview::NotifyShown()
{
    if (onShown)
        onShown->Invoke(prefabSet);
}

int32_t PrefabSetPreview::FirstOf(const Ref<System::Collections::Generic::HashSet<int32_t>>& set)
{
    for (int32_t value : *set)
        return value;
    return -1;
}

void PrefabSetPreview::Select(const Ref<System::Collections::Generic::HashSet<int32_t>>& set, int32_t value)
{
    set->Clear();
    if (value >= 0)
        set->Add(value);
}

Ref<System::Array<int32_t>> PrefabSetPreview::ToArray(const Ref<System::Collections::Generic::HashSet<int32_t>>& set)
{
    Ref<System::Array<int32_t>> data = System::Array<int32_t>::New(set->get_Count());
    set->CopyTo(data);
    return data;
}

Ref<System::Collections::Generic::HashSet<int32_t>> PrefabSetPreview::FromArray(const Ref<System::Array<int32_t>>& data)
{
    Ref<System::Collections::Generic::HashSet<int32_t>> set = New<System::Collections::Generic::HashSet<int32_t>>();
    if (data)
        for (int32_t i = 0; i < data->get_Length(); ++i)
            set->Add((*data)[i]);
    return set;
}

void PrefabSetPreview::OnBeforeSerialize()
{
    selectionAData = ToArray(selectionA);
    selectionBData = ToArray(selectionB);
}

void PrefabSetPreview::OnAfterDeserialize()
{
    selectionA = FromArray(selectionAData);
    selectionB = FromArray(selectionBData);
}

void PrefabSetPreview::OnDisable()
{
    if (!persistent && RederEngine::Application::get_isPlaying())
        GameUtils::Destroy(get_gameObject());
}

REDER_CLASS_BEGIN(PrefabSetPreview, "", "PrefabSetPreview")
    REDER_IMPLEMENTS(RederEngine::ISerializationCallbackReceiver);
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD_ACCESS(builtRoot, kFieldPrivate);
    REDER_FIELD_ACCESS(extraRoot, kFieldPrivate);
    REDER_FIELD_ACCESS(anchorPosition, kFieldPrivate);
    REDER_FIELD_ACCESS(selectionA, kFieldPrivate);
    REDER_FIELD_ACCESS(selectionAData, kFieldPrivate).Attribute<RederEngine::SerializeField>();
    REDER_FIELD_ACCESS(selectionB, kFieldPrivate);
    REDER_FIELD_ACCESS(selectionBData, kFieldPrivate).Attribute<RederEngine::SerializeField>();
    REDER_FIELD_ACCESS(prefabSet, kFieldPrivate);
    REDER_FIELD_ACCESS(onShown, kFieldPrivate);
    REDER_FIELD_ACCESS(tag, kFieldPrivate);
    REDER_FIELD_ACCESS(shown, kFieldPrivate);
    REDER_FIELD_ACCESS(buildParameters, kFieldPrivate);
    REDER_FIELD_ACCESS(viewExtent, kFieldPrivate);
    REDER_FIELD(persistent);
    REDER_FIELD_ACCESS(mode, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Instance);
    REDER_METHOD(GetOrCreate);
    REDER_METHOD(Show);
    REDER_METHOD(Rebuild);
    REDER_METHOD(SortRenderers);
    REDER_METHOD(get_Shown);
    REDER_METHOD(NotifyShown);
    REDER_METHOD(get_SelectedA);
    REDER_METHOD(set_SelectedA);
    REDER_METHOD(get_SelectedB);
    REDER_METHOD(set_SelectedB);
    REDER_METHOD(OnBeforeSerialize);
    REDER_METHOD(OnAfterDeserialize);
    REDER_METHOD(OnDisable);
REDER_CLASS_END()
