#include "game/characters/pose/PoseAnimatedComponent.h"

#include <vector>
#include "api/core/Renderer.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"

using RederEngine::Vector3;

Ref<RederEngine::GameObject> PoseAnimatedComponent::Batch()
{
    Statics& statics = StaticsOf<PoseAnimatedComponent>();
    if (!RederEngine::Object::OperatorBool(statics.batch))
    {
        statics.batch = New<RederEngine::GameObject>(Str("PoseBatch"));
        statics.batch->AddComponent<RederEngine::MeshFilter>()->set_sharedMesh(get_SharedMesh());
        statics.batch->AddComponent<RederEngine::MeshRenderer>();
    }
    return statics.batch;
}

Ref<RederEngine::Mesh> PoseAnimatedComponent::get_SharedMesh()
{
    Ref<RederEngine::Mesh>& mesh = StaticsOf<PoseAnimatedComponent>().sharedMesh;
    if (!RederEngine::Object::OperatorBool(mesh))
        mesh = New<RederEngine::Mesh>();
    return mesh;
}

Ref<System::Collections::Generic::List<PoseAnimatedComponent>> PoseAnimatedComponent::Writers()
{
    Ref<System::Collections::Generic::List<PoseAnimatedComponent>>& writers = StaticsOf<PoseAnimatedComponent>().writers;
    if (writers.Get() == nullptr)
        writers = New<System::Collections::Generic::List<PoseAnimatedComponent>>();
    return writers;
}

void PoseAnimatedComponent::OnEnable()
{
    Ref<PoseAnimatedComponent> self(this);
    if (!Writers()->Contains(self))
        Writers()->Add(self);
}

void PoseAnimatedComponent::OnDisable()
{
    Writers()->Remove(Ref<PoseAnimatedComponent>(this));
}

void PoseAnimatedComponent::WriteSharedMesh()
{
    std::vector<Vector3> vertices;
    std::vector<int32_t> indices;
    Ref<RederEngine::Material> material;
    Ref<System::Collections::Generic::List<PoseAnimatedComponent>> writers = Writers();
    for (int32_t i = 0; i < writers->get_Count(); ++i)
    {
        Ref<PoseAnimatedComponent> writer = writers->get_Item(i);
        if (!RederEngine::Object::OperatorBool(writer) || writer->HasOwnBatch())
            continue;
        Ref<RederEngine::MeshFilter> filter = writer->GetComponent<RederEngine::MeshFilter>();
        if (!RederEngine::Object::OperatorBool(filter) || !RederEngine::Object::OperatorBool(filter->get_sharedMesh()))
            continue;
        Ref<RederEngine::Mesh> mesh = filter->get_sharedMesh();
        Ref<RederEngine::Transform> transform = writer->get_transform();
        if (Ref<RederEngine::Renderer> renderer = writer->GetComponent<RederEngine::Renderer>();
            !RederEngine::Object::OperatorBool(material) && RederEngine::Object::OperatorBool(renderer))
            material = renderer->get_sharedMaterial();
        const int32_t first = static_cast<int32_t>(vertices.size());
        Ref<System::Array<Vector3>> own = mesh->get_vertices();
        for (int32_t v = 0; v < own->get_Length(); ++v)
            vertices.push_back(transform->TransformPoint((*own)[v]));
        Ref<System::Array<int32_t>> triangles = mesh->get_triangles();
        for (int32_t t = 0; t < triangles->get_Length(); ++t)
            indices.push_back(first + (*triangles)[t]);
    }
    Ref<RederEngine::GameObject> batch = Batch();
    batch->GetComponent<RederEngine::MeshFilter>()->set_sharedMesh(get_SharedMesh());
    batch->GetComponent<RederEngine::Renderer>()->set_sharedMaterial(material);
    Ref<RederEngine::Mesh> shared = get_SharedMesh();
    shared->Clear();
    Ref<System::Array<Vector3>> allVertices = System::Array<Vector3>::New(static_cast<int32_t>(vertices.size()));
    for (size_t v = 0; v < vertices.size(); ++v)
        (*allVertices)[static_cast<int32_t>(v)] = vertices[v];
    Ref<System::Array<int32_t>> allIndices = System::Array<int32_t>::New(static_cast<int32_t>(indices.size()));
    for (size_t t = 0; t < indices.size(); ++t)
        (*allIndices)[static_cast<int32_t>(t)] = indices[t];
    shared->set_vertices(allVertices);
    shared->set_triangles(allIndices);
}

REDER_CLASS_BEGIN(PoseAnimatedComponent, "", "PoseAnimatedComponent")
    REDER_STATICS();
    REDER_STATIC_FIELD(sharedMesh);
    REDER_STATIC_FIELD(writers);
    REDER_STATIC_FIELD(batch);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_SharedMesh);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(Update);
    REDER_METHOD(WriteSharedMesh);
    REDER_METHOD(HasOwnBatch);
REDER_CLASS_END()
