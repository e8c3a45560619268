#include "game/characters/rig/PoseRig.h"

#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "api/core/Camera.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/GeometryUtility.h"
#include "api/core/Graphics.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"
#include "game/characters/rig/DelayedMoveStart.h"
#include "game/characters/rig/LocalAxisMoveAction.h"
#include "game/framework/utils/CollectionUtil.h"

using RederEngine::Matrix4x4;
using RederEngine::Vector2;
using RederEngine::Vector3;

void PoseRig::ctor()
{
    PosePart::ctor();
    queue = New<System::Collections::Generic::List<Entry>>();
    cursor = New<FrameCursor>();
}

Ref<PoseAnimation> PoseRig::get_Data()
{
    return RederEngine::Object::OperatorBool(asset) ? asset->get_Data() : nullptr;
}

void PoseRig::SetAsset(Ref<PoseAnimationAsset> newAsset)
{
    rig = Ref<PoseRig>(this);
    elementIndex = -1;
    if (!RederEngine::Object::OperatorBool(cachedTransform))
        cachedTransform = get_transform();
    if (RederEngine::Object::CompareEngineObjects(asset.Get(), newAsset.Get()))
        return;
    asset = newAsset;
    material = nullptr;
    RefreshMaterial();
    GameUtils::DestroyChildren(get_transform());
    Ref<PoseAnimation> data = get_Data();
    if (!data)
        return;
    cachedSheet = data->sheet;
    Ref<System::Array<PoseElement>> elements = data->rawElements;
    const int32_t n = elements->get_Length();
    Ref<System::Array<PosePart>> parts = System::Array<PosePart>::New(n);
    int32_t nested = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<PoseElement> element = (*elements)[i];
        Ref<PosePart> part = New<RederEngine::GameObject>(element->name)->AddComponent<PosePart>();
        (*parts)[i] = part;
        part->elementIndex = i;
        part->rig = Ref<PoseRig>(this);
        part->children = New<NodeList>(element->childCount);
        part->Init(sheet);
        nested += element->childCount;
    }
    children = New<NodeList>(n - nested);
    for (int32_t j = 0; j < n; ++j)
    {
        const int32_t parent = (*elements)[j]->parent;
        (*parts)[j]->SetParentNode(parent < 0 ? Ref<PoseNode>(this) : Ref<PoseNode>((*parts)[parent]));
    }
}

void PoseRig::RefreshMaterial()
{
    if (RederEngine::Object::OperatorBool(material))
        return;
    if (Ref<PoseAnimation> data = get_Data(); data && data->sheet)
        material = data->sheet->material;
}

void PoseRig::InitBuffers()
{
    if (!children)
        children = New<NodeList>();
    RefreshMaterial();
    if (quads)
        return;
    quads = New<QuadList>();
    uvBuffer = New<GrowList<Vector2>>(4, 10, 0.4f);
    colorBuffer = New<GrowList<RederEngine::Color>>(4, 10, 0.4f);
    vertexBuffer = New<GrowList<Vector3>>(4, 10, 0.4f);
    triangleBuffer = New<GrowList<int32_t>>(6, 10, 0.4f);
    normalBuffer = New<GrowList<Vector3>>(4, 10, 0.4f);
    mesh = New<RederEngine::Mesh>(); // last: the buffers stand even where no mesh can be made
}

void PoseRig::Awake()
{
    InitBuffers();
    if (!RederEngine::Object::OperatorBool(cachedTransform))
        cachedTransform = get_transform();
    // A rig placed with only its asset builds its parts now; one saved with its parts keeps them.
    if (RederEngine::Object::OperatorBool(asset) && cachedTransform->get_childCount() == 0)
    {
        Ref<PoseAnimationAsset> placed = asset;
        asset = nullptr;
        SetAsset(placed);
    }
}

void PoseRig::RefreshSheet()
{
    Ref<PoseAnimation> data = get_Data();
    if (!data || RederEngine::Object::CompareEngineObjects(data->sheet.Get(), cachedSheet.Get()))
        return;
    cachedSheet = data->sheet;
    Ref<NodeList> nodes = EnumerateSelfAndDescendants();
    for (int32_t i = 0; i < nodes->get_Count(); ++i)
        nodes->get_Item(i)->Init(cachedSheet);
}

void PoseRig::Update()
{
    UpdateRig(RederEngine::Time::get_deltaTime());
}

void PoseRig::UpdateRig(float dt)
{
    if (RederEngine::Object::OperatorBool(parentNode))
        return; // a rig under another node is evaluated by it
    quads->Clear();
    TestVisibility();
    if (visible)
        BuildMesh(Step(dt));
    else
        quads->Clear();
}

void PoseRig::TestVisibility()
{
    Ref<System::Array<RederEngine::Plane>> planes = RederEngine::GeometryUtility::CalculateFrustumPlanes(RederEngine::Camera::get_main());
    const Vector3 centre = cachedTransform->get_position();
    RederEngine::Bounds box;
    box.ctor(centre, {kViewBoxSize, kViewBoxSize, kViewBoxSize});
    visible = RederEngine::GeometryUtility::TestPlanesAABB(planes, box);
}

int32_t PoseRig::CompareQuadDepth(Ref<SheetSprite> a, Ref<SheetSprite> b)
{
    if (a->depth > b->depth)
        return -1;
    return a->depth < b->depth ? 1 : 0;
}

void PoseRig::BuildMesh(int32_t quadCount)
{
    if (quadCount == 0)
        return;
    const int32_t c = quads->get_Count();
    // Insertion sort, deepest first: a few dozen parts, sorted again every frame.
    for (int32_t i = 1; i < c; ++i)
    {
        Ref<SheetSprite> moving = quads->get_Item(i);
        int32_t j = i - 1;
        while (j >= 0 && CompareQuadDepth(quads->get_Item(j), moving) > 0)
        {
            quads->set_Item(j + 1, quads->get_Item(j));
            --j;
        }
        quads->set_Item(j + 1, moving);
    }
    vertexBuffer->SetCount(4 * c);
    uvBuffer->SetCount(4 * c);
    normalBuffer->SetCount(4 * c);
    colorBuffer->SetCount(4 * c);
    triangleBuffer->SetCount(6 * c);
    Ref<System::Array<int32_t>> triangles = triangleBuffer->items;
    for (int32_t i = 6 * c; i < triangles->get_Length(); ++i)
        (*triangles)[i] = 0;
    for (int32_t i = 0; i < c; ++i)
    {
        quads->get_Item(i)->WriteQuad(vertexBuffer->items, uvBuffer, colorBuffer->items, i);
        int32_t* tri = &(*triangles)[6 * i];
        tri[0] = 4 * i;
        tri[1] = 4 * i + 1;
        tri[2] = 4 * i + 2;
        tri[3] = 4 * i;
        tri[4] = 4 * i + 2;
        tri[5] = 4 * i + 3;
        for (int32_t v = 0; v < 4; ++v)
            (*normalBuffer->items)[4 * i + v] = {0.0f, 0.0f, -0.1f};
    }
    if (!RederEngine::Object::OperatorBool(mesh))
        return;
    if (mesh->get_vertexCount() != vertexBuffer->items->get_Length())
        mesh->Clear();
    mesh->set_vertices(vertexBuffer->items);
    mesh->set_uv(uvBuffer->items);
    mesh->set_normals(normalBuffer->items);
    mesh->set_triangles(triangles);
    mesh->set_colors(colorBuffer->items);
    // Huge bounds: the engine never culls the mesh itself; the rig's own test did.
    RederEngine::Bounds everywhere;
    everywhere.ctor({0.0f, 0.0f, 0.0f}, {1000000.0f, 1000000.0f, 1000000.0f});
    mesh->set_bounds(everywhere);
    RederEngine::Graphics::DrawMesh(mesh, cachedTransform->get_localToWorldMatrix(), material, get_gameObject()->get_layer());
}

Ref<PosePlayEntry> PoseRig::Play(int32_t index)
{
    return Play(index, GetRange(index)->mode);
}

Ref<PosePlayEntry> PoseRig::Play(int32_t index, int32_t mode)
{
    GetRange(index); // a bad index fails before the queue changes
    Stop();
    return Enqueue(index, mode);
}

Ref<PosePlayEntry> PoseRig::PlayRandom()
{
    return Play(RederEngine::Random::Range(0, get_RangeCount()));
}

Ref<PosePlayEntry> PoseRig::PlayRandom(int32_t count)
{
    return Play(RederEngine::Random::Range(0, count));
}

Ref<PosePlayEntry> PoseRig::Enqueue(int32_t index)
{
    return Enqueue(index, GetRange(index)->mode);
}

Ref<PosePlayEntry> PoseRig::Enqueue(int32_t index, int32_t mode)
{
    Ref<FrameRange> range = GetRange(index);
    Ref<Entry> entry = New<Entry>();
    entry->rangeIndex = index;
    entry->range->mode = mode;
    entry->range->speed = range->speed;
    entry->range->first = range->first;
    entry->range->last = range->last;
    visible = true;
    queue->Add(entry);
    return entry;
}

Ref<PosePlayEntry> PoseRig::EnqueueAfterCurrent(int32_t index)
{
    return EnqueueAfterCurrent(index, GetRange(index)->mode);
}

Ref<PosePlayEntry> PoseRig::EnqueueAfterCurrent(int32_t index, int32_t mode)
{
    Ref<Entry> head = queue->get_Item(0);
    queue->Clear();
    queue->Add(head);
    return Enqueue(index, mode);
}

void PoseRig::PlayBlended(int32_t index, float seconds)
{
    PlayBlended(index, GetRange(index)->mode, seconds);
}

void PoseRig::PlayBlended(int32_t index, int32_t mode, float seconds)
{
    GetRange(index);
    const float w = blendRemaining > 0.0f ? 1.0f - blendRemaining / blendDuration : 1.0f;
    CaptureBlend(cursor, w);
    blendRemaining = blendDuration = seconds;
    Stop();
    Enqueue(index, mode);
}

void PoseRig::Stop()
{
    time = 0.0f;
    queue->Clear();
}

void PoseRig::SetNormalizedTime(int32_t index, float t)
{
    Ref<FrameRange> r = GetRange(index);
    previewTime = static_cast<float>(r->first);
    cursor = New<FrameCursor>();
    cursor->Set(r->get_Length() * t + static_cast<float>(r->first));
    Evaluate(cursor, cachedTransform->get_localToWorldMatrix(), {0.0f, 0.0f}, 1.1f, depthOffset, {0.0f, 0.0f});
    quads->Clear();
}

void PoseRig::ShowFrame(Ref<FrameCursor> at, Vector2 pivotOffset)
{
    previewTime = static_cast<float>(at->frameIndex);
    if (!quads)
        quads = New<QuadList>();
    quads->Clear();
    const int32_t n = Evaluate(at, Matrix4x4::get_identity(), pivotOffset, 1.1f, depthOffset, {0.0f, 0.0f});
    BuildMesh(n);
}

void PoseRig::AdvanceCursor(float dt)
{
    if (queue->get_Count() == 0)
        return;
    Ref<Entry> head = queue->get_Item(0);
    if (PlayModes::Advance(head->range, head->range->mode, time, dt, cursor))
        FinishEntry();
}

void PoseRig::FinishEntry()
{
    queue->RemoveAt(0);
    // Advance has restarted the time and stepped it once: the next entry starts one step in.
    const int32_t next = queue->get_Count() > 0 ? queue->get_Item(0)->rangeIndex : -1;
    if (rangeChanged)
        rangeChanged->Invoke(next);
}

int32_t PoseRig::Step(Matrix4x4 parentMatrix, float dt)
{
    const float r0 = blendRemaining;
    blendRemaining = r0 - dt;
    if (r0 - dt > 0.0f)
    {
        AdvanceCursor(dt);
        return Evaluate(cursor, parentMatrix, {0.0f, 0.0f}, 1.0f - (r0 - dt) / blendDuration, depthOffset, {0.0f, 0.0f});
    }
    if (r0 > 0.0f)
    {
        hasBlendSource = false;
        for (int32_t i = 0; i < children->get_Count(); ++i)
            children->get_Item(i)->ClearBlend();
    }
    AdvanceCursor(dt);
    return Evaluate(cursor, parentMatrix, {0.0f, 0.0f}, 1.1f, depthOffset, {0.0f, 0.0f});
}

int32_t PoseRig::get_RangeCount()
{
    Ref<PoseAnimation> data = get_Data();
    return data ? CollectionUtil::LengthOrZero(data->ranges) : 0;
}

Ref<System::Array<FrameRange>> PoseRig::GetRanges()
{
    return get_Data()->CopyRanges();
}

void PoseRig::AddRange(Ref<FrameRange> range)
{
    InsertRange(range, get_RangeCount());
}

void PoseRig::InsertRange(Ref<FrameRange> range, int32_t index)
{
    get_Data()->InsertRange(range, index);
}

void PoseRig::RemoveRange(int32_t index)
{
    get_Data()->RemoveRange(index);
}

void PoseRig::remove_rangeChanged(Ref<PoseRangeHandler> listener)
{
    ExchangeDelegateField(rangeChanged, listener, false);
}

void PoseRig::LogConstantMatrixEntries()
{
    int32_t remaining[16];
    int32_t count = 16;
    for (int32_t i = 0; i < 16; ++i)
        remaining[i] = i;
    int32_t comparisons = 0;
    const Matrix4x4 identity = Matrix4x4::get_identity();
    Ref<NodeList> nodes = EnumerateSelfAndDescendants();
    for (int32_t n = 1; n < nodes->get_Count(); ++n)
    {
        Ref<PosePart> part = As<PosePart>(nodes->get_Item(n));
        if (!part || part->elementIndex < 0)
            continue;
        Ref<System::Array<Matrix4x4>> matrices = part->GetElement()->frameMatrices;
        for (int32_t m = 0; m < matrices->get_Length(); ++m)
            for (int32_t e = 0; e < count;)
            {
                ++comparisons;
                if ((*matrices)[m].get_Item(remaining[e]) != identity.get_Item(remaining[e]))
                    remaining[e] = remaining[--count]; // the moved entry is tested next
                else
                    ++e;
            }
    }
    Ref<System::Text::StringBuilder> text = New<System::Text::StringBuilder>();
    text->Append(Str("Constant matrix entries: "));
    for (int32_t e = 0; e < count; ++e)
        text->Append(System::String::Concat(Box(remaining[e])->ToString(), Str(", ")));
    text->Append(System::String::Format(Str("({0} comparisons)"), Box(comparisons)));
    RederEngine::Debug::Log(text->ToString());
}

Ref<PosePlayEntry> PoseRig::PlayThenStart(int32_t index, int32_t delayFrames, int32_t moveFrames, Ref<TimedAction> mover, float speed)
{
    const float perFrame = 1.0f / (speed * 60.0f);
    const float delay = perFrame * static_cast<float>(delayFrames);
    Ref<DelayedMoveStart> wait = New<DelayedMoveStart>(delay, mover, perFrame * static_cast<float>(moveFrames));
    wait->Start();
    PlayBlended(index, 0, delay);
    Ref<PosePlayEntry> entry = get_CurrentEntry();
    entry->range->speed = speed;
    return entry;
}

Ref<TimedAction> PoseRig::PlayAndMove(Ref<RederEngine::Transform> movedTransform, int32_t index, int32_t delayFrames, int32_t moveFrames, int32_t axes,
                                      float speed, RederEngine::Vector3 offset)
{
    Ref<TimedAction> mover;
    if (RederEngine::Object::OperatorBool(movedTransform))
    {
        const RederEngine::Vector3 at = movedTransform->get_localPosition();
        const RederEngine::Vector3 target{at.x + offset.x, at.y + offset.y, at.z + offset.z};
        if (axes & 1)
            mover = New<LocalXMoveAction>(movedTransform, 1.0f, target.x);
        if (axes & 2)
            mover = New<LocalYMoveAction>(movedTransform, 1.0f, target.y); // with both bits only y moves
    }
    PlayThenStart(index, delayFrames, moveFrames, mover, speed);
    return mover;
}

REDER_CLASS_BEGIN(PoseRig, "", "PoseRig")
    REDER_FIELD(cachedSheet);
    REDER_FIELD(asset);
    REDER_FIELD(rangeChanged);
    REDER_FIELD_ACCESS(quads, kFieldPrivate);
    REDER_FIELD_ACCESS(uvBuffer, kFieldPrivate);
    REDER_FIELD_ACCESS(vertexBuffer, kFieldPrivate);
    REDER_FIELD_ACCESS(triangleBuffer, kFieldPrivate);
    REDER_FIELD_ACCESS(normalBuffer, kFieldPrivate);
    REDER_FIELD_ACCESS(colorBuffer, kFieldPrivate);
    REDER_FIELD_ACCESS(mesh, kFieldPrivate);
    REDER_FIELD_ACCESS(material, kFieldPrivate);
    REDER_FIELD_ACCESS(queue, kFieldPrivate);
    REDER_FIELD_ACCESS(cursor, kFieldPrivate);
    REDER_FIELD_ACCESS(time, kFieldPrivate);
    REDER_FIELD_ACCESS(previewTime, kFieldPrivate);
    REDER_FIELD_ACCESS(blendDuration, kFieldPrivate);
    REDER_FIELD_ACCESS(blendRemaining, kFieldPrivate);
    REDER_FIELD_ACCESS(visible, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(SetAsset);
    REDER_METHOD(get_Data);
    REDER_METHOD(RefreshMaterial);
    REDER_METHOD(InitBuffers);
    REDER_METHOD(RefreshSheet);
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(UpdateRig);
    REDER_METHOD(TestVisibility);
    REDER_METHOD(BuildMesh);
    REDER_METHOD(CompareQuadDepth);
    REDER_METHOD(SetNormalizedTime);
    REDER_METHOD(ShowFrame);
    REDER_METHOD(get_Visible);
    REDER_METHOD(AddRange);
    REDER_METHOD(InsertRange);
    REDER_METHOD(RemoveRange);
    REDER_METHOD(LogConstantMatrixEntries);
    REDER_IMPLEMENTS(IPoseAnimator);
    REDER_IMPLEMENTS(IPoseTimeline);
REDER_CLASS_END()
