#include "game/world/decoration/PrefabSetAsset.h"
#include <cmath>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/decoration/MeshBatcher.h"
#include "game/world/decoration/PlacedSet.h"
#include "game/world/shapes/SpriteStripBuilder.h"

using RederEngine::Color;
using RederEngine::Vector2;

namespace
{
constexpr float kByteStep = 0.003921569f; // 1/255

// Truncates toward zero, saturating, NaN to 0.
int32_t ToInt32(float x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0f)
        return INT32_MAX;
    if (x <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(x);
}

// The runtime's general equality: two nulls are equal.
bool KeysEqual(const Ref<System::Object>& a, const Ref<System::Object>& b)
{
    if (!a || !b)
        return a.Get() == b.Get();
    return a->Equals(b.Get());
}
} // namespace

Ref<IPlacementGenerator> GeneratorEntry::get_Generator()
{
    return As<IPlacementGenerator>(generator);
}

Ref<System::String> GeneratorEntry::GetName()
{
    Ref<IPlacementGenerator> made = get_Generator();
    return made ? made->GetName(localIndex) : Str(kNoGeneratorName);
}

bool GeneratorEntry::Equals(System::Object* other)
{
    GeneratorEntry* entry = dynamic_cast<GeneratorEntry*>(other);
    return entry && RederEngine::Object::OperatorEquals(generator, entry->generator) && localIndex == entry->localIndex;
}

bool GeneratorEntry::op_Equality(Ref<GeneratorEntry> a, Ref<GeneratorEntry> b)
{
    if (!a || !b)
        return a.Get() == b.Get();
    return a->Equals(b.Get());
}

void PrefabSet::ctor()
{
    templates = New<System::Collections::Generic::List<GroupTemplate>>();
    prefabSlots = New<PrefabSlots>();
    generatorSlots = New<GeneratorSlots>();
}

Ref<IPlaceable> PrefabSet::Instantiate(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent, Ref<System::String> name)
{
    const int32_t index = item->prefabIndex;
    if (index < PlacedItem::kFirstGeneratorIndex)
    {
        // A strip prefab places itself, or joins the open mesh batch when strips are batched.
        if (Ref<SpriteStripBuilder> strip = As<SpriteStripBuilder>(prefabSlots->get_Item(index)); RederEngine::Object::OperatorBool(strip))
        {
            Ref<System::Object> made = SpriteStripBuilder::Create(strip, item, parent);
            if (Ref<SpriteStripBuilder> copy = As<SpriteStripBuilder>(made); copy)
                copy->set_name(name);
            return Cast<IPlaceable>(made);
        }
        Ref<RederEngine::Object> clone = RederEngine::Object::Instantiate(prefabSlots->get_Item(index));
        Ref<IPlaceable> placed = Cast<IPlaceable>(clone);
        Ref<RederEngine::Transform> transform = placed->get_Transform();
        transform->SetParent(parent, false);
        transform->set_localPosition(item->position);
        transform->set_localScale(item->get_Scale3());
        transform->set_localRotation(item->rotation);
        placed->SetColor(item->color);
        clone->set_name(name);
        Ref<IVariantTarget> variants = As<IVariantTarget>(clone);
        if (item->variant >= 0 && variants)
            variants->SetVariant(item->variant);
        return placed;
    }
    Ref<GeneratorEntry> entry;
    if (!generatorSlots->TryGetValue(index - PlacedItem::kFirstGeneratorIndex, entry, nullptr))
        return New<PlainPlaceable>(New<RederEngine::GameObject>(name)->get_transform());
    const int32_t kept = item->prefabIndex;
    item->prefabIndex = entry->localIndex;
    Ref<IPlaceable> made = entry->get_Generator()->Create(item, parent);
    item->prefabIndex = kept;
    return made;
}

void PrefabSet::Prepare(Ref<GeneratorSet> visited)
{
    if (!visited)
        visited = New<GeneratorSet>();
    for (int32_t i = 0; i < prefabSlots->get_Count(); ++i)
    {
        Ref<RederEngine::Component> prefab;
        if (prefabSlots->TryGetValue(i, prefab) && RederEngine::Object::OperatorBool(prefab))
            Cast<IPlaceable>(prefab)->Prepare();
    }
    for (int32_t i = 0; i < generatorSlots->get_Count(); ++i)
    {
        Ref<GeneratorEntry> entry = (*generatorSlots->get_Items())[i];
        if (!(*generatorSlots->get_Occupied())[i] || !entry || !entry->generator || visited->Contains(entry->generator))
            continue;
        visited->Add(entry->generator);
        Ref<IPlacementGenerator> generator = entry->get_Generator();
        generator->ClearCache();
        generator->RebuildCache();
    }
}

int32_t PrefabSet::IndexOfTemplate(Ref<System::Object> key)
{
    for (int32_t i = 0; i < templates->get_Count(); ++i)
        if (KeysEqual((*templates)[i]->key, key))
            return i;
    return -1;
}

bool PrefabSet::SetTemplate(Ref<PlacementGroup> group, Ref<System::Object> key, bool overwrite)
{
    const int32_t index = IndexOfTemplate(key);
    if (index >= 0 && !overwrite)
        return false;
    Ref<GroupTemplate> stored = New<GroupTemplate>();
    stored->group = group->Clone();
    stored->key = key;
    if (index >= 0)
        (*templates)[index] = stored;
    else
        templates->Add(stored);
    return true;
}

Ref<PlacedSet> PrefabSetAsset::Build(Ref<PlacementLayout> layout, Ref<RederEngine::Transform> parent)
{
    const bool fixedColours = layout->palettes->get_Length() < 2;
    MeshBatcher::Begin(!fixedColours);
    for (float z : kDepthBreaks)
        MeshBatcher::get_Current()->AddDepthBreak(z);
    Ref<PlacedItem> scratch = New<PlacedItem>();
    Ref<PlacedSet> placed = fixedColours ? nullptr : New<PlacedSet>(layout);
    Ref<PrefabSet> set = layout->prefabSet->prefabSet;
    set->generatorSlots->ResetCounters();
    try
    {
        for (int32_t g = 0; g < layout->groups->get_Length(); ++g)
        {
            Ref<PlacementGroup> group = (*layout->groups)[g];
            for (int32_t j = 0; j < group->items->get_Length(); ++j)
            {
                Ref<PlacedItem> item = (*group->items)[j];
                scratch->Compose(group, item);
                scratch->prefabIndex = item->prefabIndex;
                scratch->color = item->color;
                scratch->variant = item->variant;
                Ref<IPlaceable> piece = PlaceItem(parent, scratch, set, j, group->color);
                if (placed)
                    (*(*placed->instances)[g])[j] = piece;
            }
        }
    }
    catch (...)
    {
        // A bad layout must not leave its batch open for every later build and placed piece.
        MeshBatcher::Discard();
        throw;
    }
    set->generatorSlots->LogCounters(Str(kGeneratorLogLabel));
    Ref<ColorUpdateQueue> queue;
    Ref<RederEngine::Transform> root = MeshBatcher::End(true, queue);
    root->SetParent(parent, false);
    if (!placed)
        return nullptr;
    placed->updateQueue = queue;
    placed->Init(layout->initialPalette);
    return placed;
}

Ref<IPlaceable> PrefabSetAsset::PlaceItem(Ref<RederEngine::Transform> parent, Ref<PlacedItem> item, Ref<PrefabSet> set, int32_t index, Color groupColor)
{
    const Color kept = item->color;
    item->color = Color::MultiplyComponents(kept, groupColor);
    Ref<System::String> name = System::String::Concat(Str(kPieceNamePrefix), System::Int32{index}.ToString());
    Ref<IPlaceable> placed = set->Instantiate(item, parent, name);
    item->color = kept;
    return placed;
}

Ref<RederEngine::Transform> PrefabSetAsset::BuildRoot(Ref<System::Object> data, RederEngine::Vector4 parameters)
{
    Ref<PlacementLayout> layout = As<PlacementLayout>(data);
    if (!layout || !RederEngine::Object::OperatorBool(layout->prefabSet))
        return nullptr;
    layout->prefabSet->prefabSet->Prepare(nullptr);
    Ref<RederEngine::GameObject> root = New<RederEngine::GameObject>(Str(kPreviewRootName));
    root->AddComponent<RederEngine::Rigidbody2D>()->set_bodyType(RederEngine::RigidbodyType2D::Static);
    Ref<PrefabSetBody> body = root->AddComponent<PrefabSetBody>();
    body->p1 = parameters.x;
    body->p2 = parameters.y;
    body->p3 = parameters.z;
    body->p4 = parameters.w;
    Build(layout, root->get_transform());
    return root->get_transform();
}

void PrefabSetAsset::Log(Ref<System::Object> message)
{
    RederEngine::Debug::Log(message);
}

float PrefabSetAsset::PackPair(float a, float b, float scale, float invScale)
{
    return std::floor(a * scale) * invScale + b * invScale;
}

Vector2 PrefabSetAsset::UnpackPair(float packed, float scale, float invScale)
{
    const float x = std::floor(packed * scale) * invScale;
    return {x, (packed - x) * scale};
}

int32_t PrefabSetAsset::ToByte(float x)
{
    return ToInt32(x * 255.0f) & 0xFF;
}

float PrefabSetAsset::PackNibbles(float a, float b)
{
    return static_cast<float>((ToInt32(a * 255.0f) & 0xF0) | ((ToInt32(b * 255.0f) >> 4) & 0x0F)) * kByteStep;
}

Vector2 PrefabSetAsset::UnpackNibbles(float x)
{
    const int32_t v = ToInt32(x * 255.0f);
    return {static_cast<float>(v & 0xF0) * kByteStep, static_cast<float>((v & 0x0F) << 4) * kByteStep};
}

Color PrefabSetAsset::EncodeColor(Color c)
{
    const Color d = Color::Multiply(c, 2.0f);
    const float alpha = std::min(1.0f, d.a);
    const float m = std::max(d.r, std::max(d.g, d.b));
    const bool bright = m > 1.0f;
    const float s = bright ? 0.5f : 1.0f;
    return {d.r * s, d.g * s, d.b * s, PackNibbles(alpha, bright ? 0.5f : 1.0f)};
}

Color PrefabSetAsset::DecodeColor(Color c)
{
    float alpha = UnpackNibbles(c.a).x;
    if (alpha > 0.85f)
        alpha = 1.0f;
    return Color::Multiply(Color{c.r, c.g, c.b, alpha}, 0.5f);
}

REDER_CLASS_BEGIN(GroupTemplate, "", "GroupTemplate")
    REDER_FIELD(group);
    REDER_FIELD(key);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(GeneratorEntry, "", "GeneratorEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(generator);
    REDER_FIELD(localIndex);
    REDER_FIELD(weight);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Generator);
    REDER_METHOD(GetName);
    REDER_METHOD(Equals);
    REDER_METHOD(GetHashCode);
    REDER_METHOD(op_Equality);
    REDER_METHOD(op_Inequality);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PrefabSet, "", "PrefabSet")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(templates);
    REDER_FIELD(prefabSlots);
    REDER_FIELD(generatorSlots);
    REDER_FIELD(reference);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Instantiate);
    REDER_METHOD(Prepare);
    REDER_METHOD(IndexOfTemplate);
    REDER_METHOD(HasTemplate);
    REDER_METHOD(SetTemplate);
    REDER_METHOD(get_Reference);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PrefabSetBody, "", "PrefabSetBody")
    REDER_FIELD(p1);
    REDER_FIELD(p2);
    REDER_FIELD(p3);
    REDER_FIELD(p4);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PrefabSetAsset, "", "PrefabSetAsset")
    REDER_FIELD(prefabSet);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Build);
    REDER_METHOD(PlaceItem);
    REDER_METHOD(Log);
    REDER_METHOD(BuildRoot);
    REDER_METHOD(PackPair);
    REDER_METHOD(UnpackPair);
    REDER_METHOD(ToByte);
    REDER_METHOD(PackNibbles);
    REDER_METHOD(UnpackNibbles);
    REDER_METHOD(EncodeColor);
    REDER_METHOD(DecodeColor);
REDER_CLASS_END()
