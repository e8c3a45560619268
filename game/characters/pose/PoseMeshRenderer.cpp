#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseFrameScheduler.h"

#include "api/core/DelegateField.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include <cmath>
#include "api/core/Material.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/framework/utils/CollectionUtil.h"

using RederEngine::Matrix4x4;
using RederEngine::Vector2;
using RederEngine::Vector3;

Ref<System::Collections::Generic::List<PosePlayEntry>>& PoseMeshRenderer::EntryPool()
{
    Statics& statics = StaticsOf<PoseMeshRenderer>();
    if (!statics.pool)
        statics.pool = New<System::Collections::Generic::List<PosePlayEntry>>();
    return statics.pool;
}

void PoseElementState::ctor(int32_t elementIndex)
{
    index = elementIndex;
    parentState = -1;
    visible = true;
    depth = -1;
    matrix = Matrix4x4::get_identity();
    currentSlot = -1;
}

void PoseMeshRenderer::ctor()
{
    color = {1.0f, 1.0f, 1.0f, 1.0f};
    queue = New<System::Collections::Generic::List<PosePlayEntry>>(4);
    blendDuration = -1.0f;
}

void PoseMeshRenderer::EnsureComponents()
{
    if (meshFilter || !HasGameObject())
        return;
    meshFilter = GetComponent<RederEngine::MeshFilter>();
    meshRenderer = GetComponent<RederEngine::MeshRenderer>();
}

void PoseMeshRenderer::Awake()
{
    Rebind(); // a loaded renderer holds its asset but no element states yet
    EnsureComponents();
    EnsureBuffers();
    set_enabled(false); // starts once the renderer reports itself visible
}

void PoseMeshRenderer::OnEnable()
{
    running = true;
    PoseFrameScheduler::get_Instance()->Register({this, currentStepped, currentFrame, 0.0f}, schedulerHandle);
}

void PoseMeshRenderer::OnDisable()
{
    running = false;
    if (schedulerHandle != 0)
        PoseFrameScheduler::Release(schedulerHandle);
}

void PoseMeshRenderer::SetRunning(bool value)
{
    if (HasGameObject())
        set_enabled(value);
    else if (value && !running)
        OnEnable();
    else if (!value && running)
        OnDisable();
}

void PoseMeshRenderer::Update()
{
    if (!running || advancedByOwner)
        return;
    Tick(schedulerHandle, RederEngine::Time::get_deltaTime());
}

int32_t PoseMeshRenderer::HandlePlayRequest(bool handled, Ref<System::Object> value)
{
    if (!handled)
        Play(static_cast<int32_t>(Unbox<float>(value)));
    return 0;
}

void PoseMeshRenderer::OnBecameVisible()
{
    if (running)
        return;
    SetRunning(true);
    if (HasGameObject())
        PoseAnimStatePlayer::LogIfNamed(get_gameObject(), System::String::Concat(get_gameObject()->get_name(), Str(": in view")));
    if (queue->get_Count() > 0)
        RaiseRangeChanged(queue->get_Item(0)->rangeIndex);
}

bool PoseMeshRenderer::get_IsVisible()
{
    if (forceVisible)
        return true;
    EnsureComponents();
    return meshRenderer && meshRenderer->get_isVisible();
}

void PoseMeshRenderer::SetAsset(Ref<PoseAnimationAsset> value)
{
    if (RederEngine::Object::CompareEngineObjects(asset.Get(), value.Get()) && asset.Get() == value.Get())
        return;
    EnsureComponents();
    asset = value;
    if (!asset)
        return;
    if (meshRenderer)
        meshRenderer->set_sharedMaterial(nullptr);
    if (meshFilter)
        meshFilter->set_sharedMesh(nullptr);
    Ref<PoseAnimation> data = get_Data();
    Ref<System::Collections::Generic::List<PoseElementState>> made = New<System::Collections::Generic::List<PoseElementState>>(CollectionUtil::LengthOrZero(data->rawElements));
    for (int32_t i = 0; i < data->elements->get_Length(); ++i)
        if (!(*data->elements)[i]->placeholder)
            made->Add(New<PoseElementState>(i));
    states = made->ToArray();
    BuildHierarchy();
    indices = nullptr;
    EnsureBuffers();
    if (frontMesh)
    {
        frontMesh->Clear();
        backMesh->Clear();
    }
    RequestApply(true, 0.0f);
    fixedBounds = RederEngine::Bounds();
    if (frontMesh)
    {
        frontMesh->RecalculateBounds();
        fixedBounds = frontMesh->get_bounds();
    }
}

void PoseMeshRenderer::Rebind()
{
    Ref<PoseAnimationAsset> old = asset;
    asset = nullptr;
    if (old && RederEngine::Object::OperatorBool(old))
        SetAsset(old);
}

void PoseMeshRenderer::BuildHierarchy()
{
    Ref<PoseAnimation> data = get_Data();
    const int32_t count = states->get_Length();
    auto link = [&]() {
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<PoseElementState> state = (*states)[i];
            const int32_t parent = (*data->elements)[state->index]->parent;
            state->parentState = -1;
            for (int32_t j = 0; j < count && parent >= 0; ++j)
                if ((*states)[j]->index == parent)
                {
                    state->parentState = j;
                    break;
                }
        }
    };
    link();
    for (int32_t i = 0; i < count; ++i)
        (*states)[i]->depth = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        // Walk up to the first known depth; a cycle in bad data counts as a root.
        int32_t depth = 0;
        int32_t at = (*states)[i]->parentState;
        while (at >= 0 && (*states)[at]->depth < 0 && depth <= count)
        {
            ++depth;
            at = (*states)[at]->parentState;
        }
        (*states)[i]->depth = depth > count ? 0 : depth + (at >= 0 ? (*states)[at]->depth + 1 : 0);
    }
    // Insertion sort by depth: parents before children.
    for (int32_t i = 1; i < count; ++i)
    {
        Ref<PoseElementState> moving = (*states)[i];
        int32_t j = i - 1;
        while (j >= 0 && (*states)[j]->depth > moving->depth)
        {
            (*states)[j + 1] = (*states)[j];
            --j;
        }
        (*states)[j + 1] = moving;
    }
    link();
}

void PoseMeshRenderer::EnsureBuffers()
{
    Ref<PoseAnimation> data = get_Data();
    if (!data)
        return;
    if (meshRenderer && !RederEngine::Object::OperatorBool(meshRenderer->get_sharedMaterial()) && data->sheet)
        meshRenderer->set_sharedMaterial(data->sheet->material);
    if (meshFilter && !frontMesh)
    {
        frontMesh = New<RederEngine::Mesh>();
        backMesh = New<RederEngine::Mesh>();
        frontMesh->set_bounds(fixedBounds);
        backMesh->set_bounds(fixedBounds);
        frontMesh->MarkDynamic();
        backMesh->MarkDynamic();
        meshFilter->set_sharedMesh(frontMesh);
    }
    if (indices)
        return;
    int32_t n = 0;
    for (int32_t i = 0; i < states->get_Length(); ++i)
        if ((*data->elements)[(*states)[i]->index]->hasSprites)
            ++n;
    drawList = System::Array<PoseElementState>::New(n);
    colors = System::Array<RederEngine::Color>::New(4 * n);
    uvs = System::Array<Vector2>::New(4 * n);
    vertices = System::Array<Vector3>::New(4 * n);
    const RederEngine::Color real = get_Color();
    color.a = -10.0f;
    SetColor(real.r, real.g, real.b, real.a);
    indices = System::Array<int32_t>::New(6 * n);
    indexCount = 6 * n;
}

void PoseMeshRenderer::RemoveState(int32_t index)
{
    if (index < 0 || index >= states->get_Length())
        ThrowNew<System::ArgumentOutOfRangeException>(Str("index"));
    Ref<System::Collections::Generic::List<PoseElementState>> kept = New<System::Collections::Generic::List<PoseElementState>>(states->get_Length());
    for (int32_t i = 0; i < states->get_Length(); ++i)
    {
        Ref<PoseElementState> state = (*states)[i];
        if (i == index)
            continue;
        if (i > index)
        {
            if (state->parentState > index)
                --state->parentState;
            else if (state->parentState == index)
                state->parentState = -1;
        }
        kept->Add(state);
    }
    states = kept->ToArray();
    indices = nullptr;
    EnsureBuffers();
}

void PoseMeshRenderer::ClearTriangles()
{
    EnsureComponents();
    meshFilter->get_sharedMesh()->set_triangles(System::Array<int32_t>::New(0));
}

int32_t PoseMeshRenderer::IndexOfElement(int32_t elementIndex)
{
    for (int32_t i = 0; states && i < states->get_Length(); ++i)
        if ((*states)[i]->index == elementIndex)
            return i;
    return -1;
}

Ref<PoseElementState> PoseMeshRenderer::FindState(Ref<System::String> name)
{
    Ref<PoseAnimation> data = get_Data();
    for (int32_t i = 0; states && i < states->get_Length(); ++i)
        if (System::String::Equals(((*data->elements)[(*states)[i]->index])->name, name))
            return (*states)[i];
    return nullptr;
}

int32_t PoseMeshRenderer::get_RangeCount()
{
    Ref<PoseAnimation> data = get_Data();
    return data ? CollectionUtil::LengthOrZero(data->ranges) : 0;
}

Ref<System::Array<FrameRange>> PoseMeshRenderer::GetRanges()
{
    return get_Data()->CopyRanges();
}

RederEngine::Color PoseMeshRenderer::get_Color()
{
    RederEngine::Color c = color;
    if (c.a < 0.0f)
        c.a = -1.0f - c.a;
    return c;
}

void PoseMeshRenderer::SetColor(float r, float g, float b, float a)
{
    const RederEngine::Color old = get_Color();
    const float dr = old.r - r, dg = old.g - g, db = old.b - b, da = old.a - a;
    if (dr * dr + dg * dg + db * db + da * da > 0.001f)
        color = {r, g, b, -1.0f - a};
}

void PoseMeshRenderer::SetAlpha(float a)
{
    const RederEngine::Color c = get_Color();
    SetColor(c.r, c.g, c.b, a);
}

void PoseMeshRenderer::add_rangeChanged(Ref<PoseRangeHandler> listener)
{
    ExchangeDelegateField(rangeChanged, listener, true);
}

void PoseMeshRenderer::remove_rangeChanged(Ref<PoseRangeHandler> listener)
{
    ExchangeDelegateField(rangeChanged, listener, false);
}

void PoseMeshRenderer::RaiseRangeChanged(int32_t index)
{
    const bool enabled = HasGameObject() ? get_enabled() : running;
    if (enabled && rangeChanged)
        rangeChanged->Invoke(index);
}

Ref<PosePlayEntry> PoseMeshRenderer::Play(int32_t range)
{
    return Play(range, GetRange(range)->mode);
}

Ref<PosePlayEntry> PoseMeshRenderer::Play(int32_t range, int32_t mode)
{
    GetRange(range); // a bad index fails before the queue changes
    ClearQueue();
    return Enqueue(range, mode);
}

Ref<PosePlayEntry> PoseMeshRenderer::Enqueue(int32_t range)
{
    return Enqueue(range, GetRange(range)->mode);
}

Ref<PosePlayEntry> PoseMeshRenderer::Enqueue(int32_t range, int32_t mode)
{
    Ref<FrameRange> source = GetRange(range);
    Ref<System::Collections::Generic::List<PosePlayEntry>>& pool = EntryPool();
    Ref<PosePlayEntry> entry;
    if (pool->get_Count() > 0)
    {
        entry = pool->get_Item(pool->get_Count() - 1);
        pool->RemoveAt(pool->get_Count() - 1);
    }
    else
        entry = New<PosePlayEntry>();
    entry->range->mode = mode;
    entry->range->first = source->first;
    entry->range->last = source->last;
    entry->range->speed = source->speed;
    entry->range->name = source->name;
    entry->rangeIndex = range;
    entry->blendTime = 0.0f;
    queue->Add(entry);
    if (queue->get_Count() == 1)
        RaiseRangeChanged(range);
    return entry;
}

void PoseMeshRenderer::PlayBlended(int32_t range, float seconds)
{
    PlayBlended(range, GetRange(range)->mode, seconds);
}

void PoseMeshRenderer::PlayBlended(int32_t range, int32_t mode, float seconds)
{
    GetRange(range);
    ClearQueue();
    Enqueue(range, mode);
    StartBlend(seconds);
}

void PoseMeshRenderer::StartBlend(float seconds)
{
    blendElapsed = 0.0f;
    CapturePose();
    blendDuration = seconds;
}

void PoseMeshRenderer::ClearQueue()
{
    time = 0.0f;
    if (queue->get_Count() > 0)
    {
        queue->Clear();
        RaiseRangeChanged(-1);
    }
    blendDuration = -1.0f;
    blendedEntry = nullptr;
}

Ref<PosePlayEntry> PoseMeshRenderer::get_CurrentEntry()
{
    return queue->get_Count() > 0 ? queue->get_Item(0) : nullptr;
}

int32_t PoseMeshRenderer::get_CurrentRangeIndex()
{
    return queue->get_Count() > 0 ? queue->get_Item(0)->rangeIndex : -1;
}

void PoseMeshRenderer::SetNormalizedTime(int32_t range, float t)
{
    Ref<FrameRange> r = GetRange(range);
    currentFrame = static_cast<float>(r->first) + r->get_Length() * t;
    RequestApply(true, 0.0f);
}

void PoseMeshRenderer::RequestApply(bool stepped, float seconds)
{
    if (schedulerHandle != 0)
        PoseFrameScheduler::get_Instance()->Post(schedulerHandle, {this, stepped, currentFrame, seconds});
}

void PoseMeshRenderer::CapturePose()
{
    if (!states)
        return;
    Ref<PoseAnimation> data = get_Data();
    const float c = std::floor(currentFrame);
    const int32_t whole = static_cast<int32_t>(c);
    const float f = currentFrame - c;
    for (int32_t i = 0; i < states->get_Length(); ++i)
    {
        Ref<PoseElementState> state = (*states)[i];
        if (state->posed)
            state->blendStart = state->currentPose;
        else
        {
            Ref<PoseElement> element = (*data->elements)[state->index];
            state->blendStart = PoseKey::Lerp((*element->keys)[whole], (*element->keys)[whole + 1], f);
        }
        state->blendReady = true;
    }
}

void PoseMeshRenderer::AdvanceQueue(float& t)
{
    EntryPool()->Add(queue->get_Item(0));
    queue->RemoveAt(0);
    t = 0.0f;
    blendDuration = -1.0f;
    blendedEntry = nullptr;
    RaiseRangeChanged(queue->get_Count() > 0 ? queue->get_Item(0)->rangeIndex : -1);
}

float PoseMeshRenderer::AdvanceTime(bool& stepped, float seconds)
{
    Ref<PosePlayEntry> head = queue->get_Item(0);
    if (head.Get() != blendedEntry.Get())
    {
        // A queued entry's blend time fades in from the pose shown when it takes over.
        blendedEntry = head;
        if (head->blendTime > 0.0f)
            StartBlend(head->blendTime);
    }
    const Ref<FrameRange>& range = head->range;
    const float speed = range->speed;
    const int32_t mode = range->mode;
    stepped = mode == 5 || mode == 6;
    float t = time;
    bool finished = false;
    const float frame = PlayModes::Position(range->first, range->last, mode, t, finished);
    if (finished)
        AdvanceQueue(t);
    time = t + speed * seconds * 60.0f;
    currentFrame = frame;
    return frame;
}

PoseFrame PoseMeshRenderer::Tick(int32_t& handle, float seconds)
{
    if (!get_IsVisible())
    {
        if (HasGameObject())
            PoseAnimStatePlayer::LogIfNamed(get_gameObject(), System::String::Concat(get_gameObject()->get_name(), Str(": out of view")));
        RaiseRangeChanged(-1);
        SetRunning(false);
        return {currentStepped, -1.0f};
    }
    if (queue->get_Count() == 0)
        return {currentStepped, -1.0f};
    bool stepped = false;
    const float frame = AdvanceTime(stepped, seconds);
    if (handle != 0)
        PoseFrameScheduler::get_Instance()->Post(handle, {this, stepped, frame, seconds});
    return {stepped, frame};
}

void PoseMeshRenderer::ApplyFrame(bool stepped, float frame, float deltaTime)
{
    Ref<PoseAnimation> data = get_Data();
    if (!data || !states)
        return;
    currentStepped = stepped;
    const float floored = std::floor(frame);
    const int32_t c = static_cast<int32_t>(floored);
    const float f = frame - floored;
    blendElapsed += deltaTime;
    int32_t drawn = 0;
    for (int32_t i = 0; i < states->get_Length(); ++i)
    {
        Ref<PoseElementState> d = (*states)[i];
        d->updated = false;
        if (!d->visible)
            continue;
        Vector2 po{0.0f, 0.0f}, pc{0.0f, 0.0f};
        if (d->parentState >= 0)
        {
            Ref<PoseElementState> parent = (*states)[d->parentState];
            if (!parent->updated)
                continue;
            po = parent->originOffset;
            pc = parent->parentCorrection;
        }
        Ref<PoseElement> e = (*data->elements)[d->index];
        Vector2 o, t{0.0f, 0.0f}, corr = pc;
        if (e->hasSprites)
        {
            // The sprite change in force at frame c: the last one at or before it.
            const int32_t slot = e->SlotAt(c);
            if (slot < 0 || slot >= e->sheetFrames->get_Length())
            {
                o = po;
            }
            else
            {
                d->currentSlot = slot;
                d->currentSheetFrame = (*e->sheetFrames)[slot];
                if (d->currentSheetFrame && d->currentSheetFrame->alignSize.x > 0.0f)
                {
                    const Vector2 offset = (*e->spriteOffsets)[slot - 1];
                    o = {offset.x * 0.01f, offset.y * 0.01f};
                    corr = {o.x - po.x, o.y - po.y};
                    t = corr;
                    (*drawList)[drawn++] = d;
                }
                else
                {
                    o = {pc.x + po.x, pc.y + po.y};
                    t = pc;
                }
            }
        }
        else
        {
            o = e->pivot;
            t = {e->pivot.x - po.x, e->pivot.y - po.y};
        }
        d->updated = true;
        d->posed = false;
        Matrix4x4 m = d->matrix;
        if (stepped)
        {
            m = (*e->frameMatrices)[c];
            d->currentPose = (*e->keys)[c]->get_Pose();
            d->posed = true;
        }
        else
        {
            const float w = (*e->bendWeights)[c];
            if (blendDuration > 0.0f && blendElapsed >= blendDuration)
            {
                blendDuration = -1.0f;
                d->blendReady = false;
            }
            if (blendDuration > 0.0f)
            {
                Pose p = PoseKey::Lerp((*e->keys)[c], (*e->keys)[c + 1], f);
                p = d->blendStart.Lerp(p, blendElapsed / blendDuration);
                d->currentPose = p;
                d->posed = true;
                m = p.ToMatrix();
            }
            else if (!(w >= 0.0f))
            {
                Pose p = PoseKey::Lerp((*e->keys)[c], (*e->keys)[c + 1], f);
                d->currentPose = p;
                m = p.ToMatrix();
                d->posed = true;
            }
            else
            {
                const Matrix4x4& a = (*e->frameMatrices)[c];
                const Matrix4x4& b = (*e->frameMatrices)[c + 1];
                const float k = 1.0f - (f * f - f) * w;
                m.e00 = MatrixLerp::Lerp(a.e00, b.e00, f) * k;
                m.e10 = MatrixLerp::Lerp(a.e10, b.e10, f) * k;
                m.e01 = MatrixLerp::Lerp(a.e01, b.e01, f) * k;
                m.e11 = MatrixLerp::Lerp(a.e11, b.e11, f) * k;
                m.e03 = MatrixLerp::Lerp(a.e03, b.e03, f);
                m.e13 = MatrixLerp::Lerp(a.e13, b.e13, f);
                m.e23 = a.e23;
                d->currentPose = (*e->keys)[c]->get_Pose();
                d->posed = true;
            }
        }
        m.e03 += t.x;
        m.e13 += t.y;
        d->matrix = d->parentState >= 0 ? (*states)[d->parentState]->matrix * m : m;
        d->originOffset = o;
        d->parentCorrection = corr;
    }
    for (int32_t i = 1; i < drawn; ++i)
    {
        Ref<PoseElementState> moving = (*drawList)[i];
        int32_t j = i - 1;
        while (j >= 0 && (*drawList)[j]->CompareTo(*moving) > 0)
        {
            (*drawList)[j + 1] = (*drawList)[j];
            --j;
        }
        (*drawList)[j + 1] = moving;
    }
    BuildMesh(drawn);
}

void PoseMeshRenderer::BuildMesh(int32_t n)
{
    const int32_t old = indexCount;
    indexCount = 6 * n;
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<PoseElementState> state = (*drawList)[i];
        state->matrix.e23 = 0.0f;
        WriteQuad(state, 4 * i);
        int32_t* tri = &(*indices)[6 * i];
        tri[0] = 4 * i;
        tri[1] = 4 * i + 1;
        tri[2] = 4 * i + 2;
        tri[3] = 4 * i;
        tri[4] = 4 * i + 2;
        tri[5] = 4 * i + 3;
    }
    const int32_t end = old < indices->get_Length() ? old : indices->get_Length();
    for (int32_t i = 6 * n; i < end; ++i)
        (*indices)[i] = 0;
    if (color.a < 0.0f)
        color.a = -1.0f - color.a;
    for (int32_t i = 0; i < colors->get_Length(); ++i)
        (*colors)[i] = color;
    if (!frontMesh)
        return;
    Ref<RederEngine::Mesh> shown = backMesh;
    backMesh = frontMesh;
    frontMesh = shown;
    frontMesh->set_vertices(vertices);
    frontMesh->set_uv(uvs);
    frontMesh->set_triangles(indices);
    frontMesh->set_bounds(fixedBounds);
    frontMesh->set_colors(colors);
    if (meshFilter)
        meshFilter->set_sharedMesh(frontMesh);
}

void PoseMeshRenderer::WriteQuad(Ref<PoseElementState> state, int32_t v)
{
    Ref<AtlasFrame> frame = state->currentSheetFrame;
    const Matrix4x4& m = state->matrix;
    const Vector2 c{frame->offset.x * 0.01f, frame->offset.y * 0.01f};
    const Vector2 h{(frame->topLeft.x - frame->bottomRight.x) * 0.005f, (frame->topLeft.y - frame->bottomRight.y) * 0.005f};
    const Vector2 p{c.x + h.x, c.y + h.y};
    const Vector2 q{c.x - h.x, c.y - h.y};
    Ref<FrameAtlas> sheet = get_Data()->sheet;
    const Vector2 a = sheet ? sheet->PixelToUv(frame->topLeft.x, frame->topLeft.y) : Vector2{0.0f, 0.0f};
    const Vector2 b = sheet ? sheet->PixelToUv(frame->bottomRight.x, frame->bottomRight.y) : Vector2{0.0f, 0.0f};
    (*uvs)[v] = {a.x, a.y};
    (*uvs)[v + 1] = {b.x, a.y};
    (*uvs)[v + 2] = {b.x, b.y};
    (*uvs)[v + 3] = {a.x, b.y};
    auto place = [&m](float x, float y) { return Vector3{m.e00 * x + m.e01 * y + m.e03, m.e10 * x + m.e11 * y + m.e13, 0.0f}; };
    (*vertices)[v] = place(p.x, q.y);
    (*vertices)[v + 1] = place(q.x, q.y);
    (*vertices)[v + 2] = place(q.x, p.y);
    (*vertices)[v + 3] = place(p.x, p.y);
}

REDER_CLASS_BEGIN(IPoseAnimator, "", "IPoseAnimator")
REDER_CLASS_END()

REDER_CLASS_BEGIN(IPoseTimeline, "", "IPoseTimeline")
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseElementState, "", "PoseElementState")
    REDER_FIELD(index);
    REDER_FIELD(parentState);
    REDER_FIELD(visible);
    REDER_FIELD(depth);
    REDER_FIELD(updated);
    REDER_FIELD(posed);
    REDER_FIELD(matrix);
    REDER_FIELD(originOffset);
    REDER_FIELD(parentCorrection);
    REDER_FIELD(currentSheetFrame);
    REDER_FIELD(currentSlot);
    REDER_FIELD(blendReady);
    REDER_FIELD(blendStart);
    REDER_FIELD(currentPose);
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_METHOD(set_Visible);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseMeshRenderer, "", "PoseMeshRenderer")
    REDER_FIELD(rangeChanged);
    REDER_FIELD(asset);
    REDER_FIELD(color);
    REDER_FIELD_ACCESS(meshFilter, kFieldPrivate);
    REDER_FIELD_ACCESS(meshRenderer, kFieldPrivate);
    REDER_FIELD_ACCESS(frontMesh, kFieldPrivate);
    REDER_FIELD_ACCESS(backMesh, kFieldPrivate);
    REDER_FIELD_ACCESS(queue, kFieldPrivate);
    REDER_FIELD_ACCESS(states, kFieldPrivate);
    REDER_FIELD_ACCESS(drawList, kFieldPrivate);
    REDER_FIELD_ACCESS(fixedBounds, kFieldPrivate);
    REDER_FIELD_ACCESS(vertices, kFieldPrivate);
    REDER_FIELD_ACCESS(colors, kFieldPrivate);
    REDER_FIELD_ACCESS(uvs, kFieldPrivate);
    REDER_FIELD_ACCESS(indices, kFieldPrivate);
    REDER_FIELD_ACCESS(indexCount, kFieldPrivate);
    REDER_FIELD_ACCESS(blendDuration, kFieldPrivate);
    REDER_FIELD_ACCESS(blendElapsed, kFieldPrivate);
    REDER_FIELD_ACCESS(blendedEntry, kFieldPrivate);
    REDER_FIELD_ACCESS(time, kFieldPrivate);
    REDER_FIELD_ACCESS(currentFrame, kFieldPrivate);
    REDER_FIELD_ACCESS(currentStepped, kFieldPrivate);
    REDER_FIELD_ACCESS(schedulerHandle, kFieldPrivate);
    REDER_FIELD_ACCESS(running, kFieldPrivate);
    REDER_FIELD_ACCESS(forceVisible, kFieldPrivate);
    REDER_FIELD_ACCESS(advancedByOwner, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(OnEnable);
    REDER_METHOD(HandlePlayRequest);
    REDER_METHOD(get_MeshRenderer);
    REDER_METHOD(get_MeshRendererEnabled);
    REDER_METHOD(set_MeshRendererEnabled);
    REDER_METHOD(OnDisable);
    REDER_METHOD(Update);
    REDER_METHOD(OnBecameVisible);
    REDER_METHOD(SetAsset);
    REDER_METHOD(Rebind);
    REDER_METHOD(SetColor);
    REDER_METHOD(SetAlpha);
    REDER_METHOD(ClearTriangles);
    REDER_METHOD(Stop);
    REDER_METHOD(ClearQueue);
    REDER_METHOD(SetNormalizedTime);
    REDER_METHOD(RequestApply);
    REDER_STATICS();
    REDER_STATIC_FIELD(pool);
    REDER_IMPLEMENTS(IPoseAnimator);
    REDER_IMPLEMENTS(IPoseTimeline);
REDER_CLASS_END()
