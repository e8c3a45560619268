#include "game/world/shapes/ShapeSway.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/shapes/EdgeMeshPart.h"
#include "game/world/shapes/OutlineHandle.h"
#include "game/world/shapes/OutlinePoint.h"
#include "game/world/shapes/ShapeMesh.h"

using RederEngine::Matrix4x4;
using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

Ref<SwaySettingsAsset> SwaySettingsAsset::Instance()
{
    Ref<SwaySettingsAsset>& instance = StaticsOf<SwaySettingsAsset>().instance;
    if (!Object::OperatorBool(instance))
        instance = GameUtils::LoadAsset<SwaySettingsAsset>(Str(kAssetName));
    return instance;
}

Ref<SwaySettingsAsset> SwaySettingsAsset::Create()
{
    Ref<SwaySettingsAsset> asset = Cast<SwaySettingsAsset>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<SwaySettingsAsset>()));
    asset->entries = New<SwaySettingsList>();
    return asset;
}

Ref<SwaySettings> ShapeSway::Settings()
{
    Ref<SwaySettingsAsset> asset = SwaySettingsAsset::Instance();
    Ref<SwaySettings> settings;
    if (Object::OperatorBool(asset) && asset->entries)
        asset->entries->TryGetValue(settingsIndex, settings);
    return settings;
}

void ShapeSway::Start()
{
    if (!Object::OperatorBool(skinRenderer))
        return;
    Ref<SwaySettings> settings = Settings();
    if (settings && Object::OperatorBool(settings->material))
        skinRenderer->set_material(settings->material);
    skinRenderer->set_enabled(true);
}

void ShapeSway::Update()
{
    if (!Object::OperatorBool(shape) || !bones)
        return;
    Ref<RederEngine::Transform> root = shape->get_transform();
    Ref<SwaySettings> s = Settings();
    if (!s || !s->offsetCurve || !s->angleCurve)
        return;
    const Vector3 r = root->get_localPosition();
    const float t = RederEngine::Time::get_time();
    for (int32_t i = 0; i < bones->get_Count() && i < shape->get_PointCount(); ++i)
    {
        Ref<RederEngine::Transform> bone = (*bones)[i]->transform;
        if (!Object::OperatorBool(bone))
            continue;
        const Vector3 p = (*shape->points)[i]->position;
        const float phase = s->speed * (t + r.y * s->yPhaseFactor - (r.x + p.x) * s->xPhaseFactor);
        const float offset = s->offsetCurve->Evaluate(phase);
        bone->set_localPosition({p.x + offset, p.y, p.z});
        bone->set_localRotation(GameUtils::RotationZ(s->angleCurve->Evaluate(offset)));
    }
}

namespace
{
// A weight of 1 over a distance along the segment; a vertex level with the point gets the
// largest finite weight instead of a division by zero.
float InverseDistance(float along)
{
    constexpr float kNearest = 1e-4f;
    if (std::fabs(along) < kNearest)
        along = along < 0.0f ? -kNearest : kNearest;
    return 1.0f / along;
}

float Dot(Vector2 a, Vector2 b)
{
    return a.x * b.x + a.y * b.y;
}
} // namespace

void ShapeSway::OnShapeBuilt(Ref<ShapeMesh> built, Ref<RederEngine::Mesh> edgeMesh, Ref<RederEngine::Mesh>, Ref<ShapeBuildResult> result)
{
    shape = built;
    if (!Object::OperatorBool(built->style) || !result || !result->points || result->points->get_Length() < 2 || !Object::OperatorBool(edgeMesh))
        return;
    const int32_t n = result->points->get_Length();
    System::Array<OutlinePoint>& records = *result->points;
    Ref<System::Array<Vector3>> vertices = edgeMesh->get_vertices();
    Ref<System::Array<RederEngine::BoneWeight>> weights = System::Array<RederEngine::BoneWeight>::New(vertices->get_Length());
    if (!Object::OperatorBool(skinRenderer))
    {
        skinRenderer = get_gameObject()->GetComponent<RederEngine::SkinnedMeshRenderer>();
        if (!Object::OperatorBool(skinRenderer))
            skinRenderer = get_gameObject()->AddComponent<RederEngine::SkinnedMeshRenderer>();
    }

    Ref<System::Array<Matrix4x4>> bindPoses = System::Array<Matrix4x4>::New(n + 1);
    for (int32_t j = 0; j < n; ++j)
    {
        Matrix4x4 pose = Matrix4x4::get_identity();
        pose.e03 = -records[j].position.x;
        pose.e13 = -records[j].position.y;
        (*bindPoses)[j] = pose;
    }
    (*bindPoses)[n] = Matrix4x4::get_identity();

    if (bones)
    {
        for (const Ref<SwayBone>& old : *bones)
            if (Object::OperatorBool(old->transform))
                GameUtils::Destroy(old->transform->get_gameObject());
        bones->Clear();
        bones->set_Capacity(n);
    }
    else
        bones = New<System::Collections::Generic::List<SwayBone>>(n);
    Ref<RederEngine::Transform> root = built->get_transform();
    Ref<System::Array<RederEngine::Transform>> boneTransforms = System::Array<RederEngine::Transform>::New(n + 1);
    for (int32_t j = 0; j < n; ++j)
    {
        Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str(kBoneName));
        Ref<RederEngine::Transform> transform = object->get_transform();
        transform->SetParent(root, false);
        transform->set_localPosition({records[j].position.x, records[j].position.y, 0.0f});
        Ref<SwayBone> bone = New<SwayBone>();
        bone->transform = transform;
        bones->Add(bone);
        (*boneTransforms)[j] = transform;
    }
    (*boneTransforms)[n] = root;
    skinRenderer->set_bones(boneTransforms);

    int32_t base = 0;
    for (const Ref<EdgeMeshPart>& part : *result->parts->parts)
    {
        const int32_t count = part->get_VertexCount();
        const int32_t W = part->owner ? part->owner->pointIndex : -1;
        for (int32_t i = 0; i < count && base + i < vertices->get_Length(); ++i)
        {
            RederEngine::BoneWeight& weight = (*weights)[base + i];
            weight.m_BoneIndex0 = n;
            weight.m_Weight0 = 1.0f;
            if (W < 0 || W >= n)
                continue;
            const int32_t W2 = (W + 1) % n;
            const Vector2 A = records[W].position, B = records[W2].position, d = records[W].outDir;
            const Vector2 v = Vector2::FromVector3((*vertices)[base + i]);
            if (Dot(A - v, {d.y, -d.x}) > kRootBand * built->scale)
            {
                weight.m_BoneIndex0 = W;
                weight.m_Weight0 = InverseDistance(Dot(v - A, d));
                weight.m_BoneIndex1 = W2;
                weight.m_Weight1 = InverseDistance(Dot(v - B, -d));
            }
        }
        base += count;
    }

    skinRenderer->set_rootBone(root);
    skinRenderer->set_quality(2);
    edgeMesh->set_boneWeights(weights);
    edgeMesh->set_bindposes(bindPoses);
    edgeMesh->RecalculateBounds();
    skinRenderer->set_sharedMesh(edgeMesh);
    skinRenderer->set_enabled(true);
    Ref<SwaySettings> settings = Settings();
    if (settings && Object::OperatorBool(settings->material))
        skinRenderer->set_material(settings->material);
    else if (Object::OperatorBool(built->style->atlas))
        skinRenderer->set_material(built->style->atlas->material);
    // Off until play starts.
    skinRenderer->set_enabled(false);
}

REDER_CLASS_BEGIN(SwayBone, "", "SwayBone")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(transform);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SwaySettings, "", "SwaySettings")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(offsetCurve);
    REDER_FIELD(angleCurve);
    REDER_FIELD(xPhaseFactor);
    REDER_FIELD(yPhaseFactor);
    REDER_FIELD(material);
    REDER_FIELD(extra);
    REDER_FIELD(speed);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_WaveLength);
    REDER_METHOD(set_WaveLength);
    REDER_METHOD(get_Extra);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SwaySettingsList, "", "SwaySettingsList")
    d.Flags(kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SwaySettingsAsset, "", "SwaySettingsAsset")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(entries);
    REDER_METHOD(Instance);
    REDER_METHOD(Create);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ShapeSway, "", "ShapeSway")
    REDER_FIELD(bones);
    REDER_FIELD(skinRenderer);
    REDER_FIELD(shape);
    REDER_FIELD(settingsIndex);
    REDER_METHOD(Settings);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(OnShapeBuilt);
REDER_CLASS_END()
