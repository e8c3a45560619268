// The kit's update manager: one update thread runs the commands in order; a solve pass gives
// each worker of the thread group a share of the systems with a pending update. The solve is
// deterministic: every texel of a system gets
//   I = s_i (E + s_b A (E + L) + M)
// with E the mean of the system's environment, L the sum of the light colours, A and M the
// system's mean albedo and emission, s_b and s_i the bounce and indirect output scales. Each
// probe gets s_i E as its constant term.
#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <utility>
#include <vector>
#include "engine/render/gi/EnlightenUpdateApi.h"

namespace Enlighten
{
namespace
{
using GuidKey = std::pair<uint64_t, uint64_t>;
GuidKey KeyOf(const Geo::GeoGuid& guid)
{
    return {guid.A, guid.B};
}

uint32_t PackRGB9E5(const float rgb[3])
{
    constexpr float kMax = float((1 << 9) - 1) / (1 << 9) * 65536.0f;
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = std::isnan(rgb[i]) ? 0.0f : std::clamp(rgb[i], 0.0f, kMax);
    const float maxC = std::max({c[0], c[1], c[2]});
    int exponent = std::max(-16, int(std::floor(std::log2(std::max(maxC, 1e-30f))))) + 1 + 15;
    float scale = std::ldexp(1.0f, exponent - 15 - 9);
    if (int(std::floor(maxC / scale + 0.5f)) == 512)
    {
        scale *= 2;
        ++exponent;
    }
    uint32_t packed = uint32_t(exponent) << 27;
    for (int i = 0; i < 3; ++i)
        packed |= uint32_t(std::floor(c[i] / scale + 0.5f)) << (9 * i);
    return packed;
}

// RGBM with range 5: rgb / (5 m), m rounded up to a step of 1/255.
void PackRGBM(const float rgb[3], uint8_t out[4])
{
    const float maxC = std::max({rgb[0], rgb[1], rgb[2], 1e-6f}) / 5.0f;
    const float m = std::ceil(std::min(maxC, 1.0f) * 255.0f) / 255.0f;
    for (int i = 0; i < 3; ++i)
        out[i] = uint8_t(std::lround(std::clamp(rgb[i] / (m * 5.0f), 0.0f, 1.0f) * 255.0f));
    out[3] = uint8_t(std::lround(m * 255.0f));
}

struct SolveContext;
struct SolveArgument
{
    SolveContext* context;
    std::vector<BaseSystem*> systems;
    size_t next = 0;
};
} // namespace

void SolutionSpace::CommitOutput()
{
    IGpuTextureUpdater* outputs[2] = {textures[0] != nullptr ? textures[0]->GetTextureUpdater() : nullptr,
                                      textures[1] != nullptr ? textures[1]->GetTextureUpdater() : nullptr};
    if (outputs[0] != nullptr && outputs[0]->GetPixels() != nullptr)
    {
        const bool rgb9e5 = outputs[0]->IsFormat(kTextureFormatRGB9E5);
        uint8_t texel[4];
        if (rgb9e5)
        {
            const uint32_t packed = PackRGB9E5(irradiance);
            std::memcpy(texel, &packed, 4);
        }
        else
            PackRGBM(irradiance, texel);
        for (int32_t y = 0; y < outputHeight; ++y)
        {
            uint8_t* row = outputs[0]->GetPixels() + size_t(y) * size_t(outputs[0]->GetRowPitch());
            for (int32_t x = 0; x < outputWidth; ++x)
                std::memcpy(row + size_t(x) * 4, texel, 4);
        }
    }
    if (outputs[1] != nullptr && outputs[1]->GetPixels() != nullptr)
    {
        static const uint8_t kUp[4] = {128, 128, 255, 255};
        for (int32_t y = 0; y < outputHeight; ++y)
        {
            uint8_t* row = outputs[1]->GetPixels() + size_t(y) * size_t(outputs[1]->GetRowPitch());
            for (int32_t x = 0; x < outputWidth; ++x)
                std::memcpy(row + size_t(x) * 4, kUp, 4);
        }
    }
    newOutputReady = false;
}

bool CpuSystem::CommitOutput()
{
    if (solutionSpace == nullptr || !solutionSpace->IsNewOutputReady())
        return false;
    solutionSpace->CommitOutput();
    return true;
}

struct MultithreadCpuUpdateManager::Impl
{
    UpdateManagerProperties properties;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> commands;
    int32_t busy = 0;   // queued or running commands
    std::atomic<int32_t> passes{0};   // queued or running solve passes
    bool stopping = false;

    // Main-thread view, so that add commands can answer at once.
    std::set<GuidKey> systemGuids;
    std::set<GuidKey> probeSetGuids;

    // Update-thread state.
    std::map<GuidKey, BaseSystem*> systems;
    std::map<GuidKey, BaseProbeSet*> probeSets;
    std::map<GuidKey, std::array<float, 3>> environments;
    std::map<GuidKey, InputLight> lights;
    InputLightFalloffTable* falloff = nullptr;
    float indirectScale = 1.0f;
    float bounceScale = 1.0f;

    void Run()
    {
        for (;;)
        {
            std::function<void()> command;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return stopping || !commands.empty(); });
                if (commands.empty())
                    return;
                command = std::move(commands.front());
                commands.pop_front();
            }
            command();
            {
                std::lock_guard<std::mutex> lock(mutex);
                --busy;
            }
            idle.notify_all();
        }
    }

    void Enqueue(std::function<void()> command)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            commands.push_back(std::move(command));
            ++busy;
        }
        wake.notify_one();
    }

    void MarkAllPending()
    {
        for (auto& entry : systems)
        {
            entry.second->pendingUpdate = true;
            entry.second->converged = false;
        }
    }

    std::array<float, 3> EnvironmentOf(const Geo::GeoGuid& guid) const
    {
        const auto it = environments.find(KeyOf(guid));
        return it != environments.end() ? it->second : std::array<float, 3>{0, 0, 0};
    }

    void Solve(BaseSystem& system)
    {
        const std::array<float, 3> e = EnvironmentOf(system.environmentGuid);
        float l[3] = {0, 0, 0};
        for (const auto& entry : lights)
            for (int c = 0; c < 3; ++c)
                l[c] += entry.second.colour[c];
        if (system.solutionSpace != nullptr)
        {
            SolutionSpace& space = *system.solutionSpace;
            for (int c = 0; c < 3; ++c)
                space.irradiance[c] = indirectScale * (e[c] + bounceScale * system.albedo[c] * (e[c] + l[c]) + system.emission[c]);
            space.newOutputReady = true;
            space.validOutput[0] = space.textures[0] != nullptr;
            space.validOutput[1] = space.textures[1] != nullptr;
        }
        static_cast<CpuSystem&>(system).CommitOutput();
        system.pendingUpdate = false;
        system.converged = true;
    }

    void Pass()
    {
        std::vector<BaseSystem*> pending;
        for (auto& entry : systems)
            if (entry.second->pendingUpdate)
                pending.push_back(entry.second);
        IThreadGroup* group = properties.threadGroup;
        if (!pending.empty())
        {
            if (group == nullptr || group->GetThreadCount() < 1)
            {
                for (BaseSystem* system : pending)
                    Solve(*system);
            }
            else
            {
                const int32_t workers = group->GetThreadCount();
                std::vector<SolveArgument> arguments(static_cast<size_t>(workers));
                for (size_t i = 0; i < pending.size(); ++i)
                    arguments[i % size_t(workers)].systems.push_back(pending[i]);
                std::vector<ThreadGroupTask> tasks(static_cast<size_t>(workers));
                for (int32_t i = 0; i < workers; ++i)
                    tasks[size_t(i)] = ThreadGroupTask{this, nullptr, &arguments[size_t(i)]};
                group->Execute(tasks.data());
            }
        }
        for (auto& entry : probeSets)
        {
            BaseProbeSet& probes = *entry.second;
            const std::array<float, 3> e = EnvironmentOf(probes.environmentGuid);
            for (int32_t p = 0; p < probes.probeCount; ++p)
            {
                float* record = probes.output + size_t(p) * 27;
                std::fill(record, record + 27, 0.0f);
                for (int c = 0; c < 3; ++c)
                    record[c * 9] = indirectScale * e[c];
            }
            probes.outputCounter.fetch_add(1);
        }
    }
};

bool RunWorkerStep(void* workerContext, void* argument)
{
    auto* impl = static_cast<MultithreadCpuUpdateManager::Impl*>(workerContext);
    auto* solve = static_cast<SolveArgument*>(argument);
    if (solve == nullptr || solve->next >= solve->systems.size())
        return false;
    impl->Solve(*solve->systems[solve->next++]);
    return solve->next < solve->systems.size();
}

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties)
    : m_Impl(new Impl())
{
    m_Impl->properties = properties;
    m_Impl->thread = std::thread([impl = m_Impl] { impl->Run(); });
}

MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    Stop();
    for (auto& entry : m_Impl->systems)
    {
        delete entry.second->solutionSpace;
        entry.second->~BaseSystem();
        Geo::GeoFree(entry.second, "CpuSystem");
    }
    for (auto& entry : m_Impl->probeSets)
        ReleaseProbeSet(entry.second);
    if (m_Impl->falloff != nullptr)
        m_Impl->falloff->Release();
    delete m_Impl;
}

void MultithreadCpuUpdateManager::Release()
{
    this->~MultithreadCpuUpdateManager();
    Geo::GeoFree(this, "MultithreadCpuUpdateManager this");
}

void MultithreadCpuUpdateManager::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        m_Impl->stopping = true;
    }
    m_Impl->wake.notify_one();
    if (m_Impl->thread.joinable())
        m_Impl->thread.join();
}

void MultithreadCpuUpdateManager::UpdateStep()
{
    m_Impl->passes.fetch_add(1);
    m_Impl->Enqueue([impl = m_Impl] {
        impl->Pass();
        impl->passes.fetch_sub(1);
    });
}

CpuSystem* MultithreadCpuUpdateManager::CreateSystem()
{
    void* memory = Geo::GeoAlloc(sizeof(CpuSystem), alignof(CpuSystem), "CpuSystem");
    return memory != nullptr ? new (memory) CpuSystem() : nullptr;
}

BaseSystem* MultithreadCpuUpdateManager::AllocateSystem(const InputWorkspace* workspace, const VisibilityData*, int32_t)
{
    if (workspace == nullptr)
        return nullptr;
    CpuSystem* system = CreateSystem();
    if (system != nullptr)
        system->guid = workspace->guid;
    return system;
}

SolutionSpace* MultithreadCpuUpdateManager::AllocateSolutionSpace(const RadSystemCore* core, IGpuTexture* irradiance, IGpuTexture* directional, int32_t outputFormat)
{
    if (core == nullptr || (outputFormat != kOutputFormatRGB9E5 && outputFormat != kOutputFormatRGBM))
        return nullptr;
    SolutionSpace* space = new SolutionSpace();
    space->textures[0] = irradiance;
    space->textures[1] = directional;
    space->outputFormat = outputFormat;
    space->outputWidth = core->outputWidth;
    space->outputHeight = core->outputHeight;
    return space;
}

BaseProbeSet* MultithreadCpuUpdateManager::AllocateProbeSet(const RadProbeSetCore* core, int32_t coefficientsPerChannel, float* output, size_t outputBytes)
{
    if (core == nullptr || coefficientsPerChannel != 9 || uint64_t(core->probeCount) * 27 * sizeof(float) > outputBytes ||
        (output == nullptr && core->probeCount > 0))
        return nullptr;
    void* memory = Geo::GeoAlloc(sizeof(BaseProbeSet), alignof(BaseProbeSet), "BaseProbeSet");
    if (memory == nullptr)
        return nullptr;
    BaseProbeSet* probeSet = new (memory) BaseProbeSet();
    probeSet->guid = core->guid;
    probeSet->output = output;
    probeSet->probeCount = core->probeCount;
    return probeSet;
}

void MultithreadCpuUpdateManager::ReleaseProbeSet(BaseProbeSet* probeSet)
{
    if (probeSet == nullptr)
        return;
    probeSet->~BaseProbeSet();
    Geo::GeoFree(probeSet, "BaseProbeSet");
}

bool MultithreadCpuUpdateManager::EnqueueAddSystem(BaseSystem* system)
{
    if (system == nullptr || !m_Impl->systemGuids.insert(KeyOf(system->guid)).second)
        return false;
    m_Impl->Enqueue([impl = m_Impl, system] { impl->systems[KeyOf(system->guid)] = system; });
    return true;
}

void MultithreadCpuUpdateManager::EnqueueRemoveSystem(const Geo::GeoGuid& guid)
{
    m_Impl->systemGuids.erase(KeyOf(guid));
    m_Impl->Enqueue([impl = m_Impl, guid] {
        const auto it = impl->systems.find(KeyOf(guid));
        if (it == impl->systems.end())
            return;
        BaseSystem* system = it->second;
        impl->systems.erase(it);
        system->~BaseSystem();
        Geo::GeoFree(system, "CpuSystem");
    });
}

void MultithreadCpuUpdateManager::EnqueueReleaseSolutionSpaces(SolutionSpace* const* spaces, int32_t count)
{
    std::vector<SolutionSpace*> list(spaces, spaces + std::max(count, 0));
    m_Impl->Enqueue([impl = m_Impl, list] {
        for (SolutionSpace* space : list)
        {
            for (auto& entry : impl->systems)
                if (entry.second->solutionSpace == space)
                    entry.second->solutionSpace = nullptr;
            delete space;
        }
    });
}

bool MultithreadCpuUpdateManager::EnqueueAddProbeSet(BaseProbeSet* probeSet)
{
    if (probeSet == nullptr || !m_Impl->probeSetGuids.insert(KeyOf(probeSet->guid)).second)
        return false;
    m_Impl->Enqueue([impl = m_Impl, probeSet] { impl->probeSets[KeyOf(probeSet->guid)] = probeSet; });
    return true;
}

void MultithreadCpuUpdateManager::EnqueueRemoveProbeSet(const Geo::GeoGuid& guid)
{
    m_Impl->probeSetGuids.erase(KeyOf(guid));
    m_Impl->Enqueue([this, guid] {
        const auto it = m_Impl->probeSets.find(KeyOf(guid));
        if (it == m_Impl->probeSets.end())
            return;
        BaseProbeSet* probeSet = it->second;
        m_Impl->probeSets.erase(it);
        ReleaseProbeSet(probeSet);
    });
}

void MultithreadCpuUpdateManager::EnqueueSetWorkerProperties(const UpdateManagerWorkerProperties& properties)
{
    m_Impl->Enqueue([impl = m_Impl, properties] {
        if (!(properties.sixth > 0.0f))
            return;
        impl->indirectScale = properties.indirectOutputScale;
        impl->bounceScale = properties.bounceScale;
        impl->MarkAllPending();
    });
}

void MultithreadCpuUpdateManager::EnqueueUpdateEnvironment(const Geo::GeoGuid& guid, int32_t resolution, const float* values)
{
    const size_t texels = resolution > 0 && values != nullptr ? size_t(resolution) * size_t(resolution) * 6 : 0;
    double sum[3] = {0, 0, 0};
    for (size_t i = 0; i < texels; ++i)
        for (int c = 0; c < 3; ++c)
            sum[c] += values[i * 4 + c];
    std::array<float, 3> mean{0, 0, 0};
    for (int c = 0; c < 3 && texels > 0; ++c)
        mean[size_t(c)] = float(sum[c] / double(texels));
    m_Impl->Enqueue([impl = m_Impl, guid, mean] {
        impl->environments[KeyOf(guid)] = mean;
        impl->MarkAllPending();
    });
}

void MultithreadCpuUpdateManager::EnqueueRemoveEnvironment(const Geo::GeoGuid& guid)
{
    m_Impl->Enqueue([impl = m_Impl, guid] {
        impl->environments.erase(KeyOf(guid));
        impl->MarkAllPending();
    });
}

void MultithreadCpuUpdateManager::EnqueueCommand(const UpdateLightCommandGeneric<DirectionalLight>& command)
{
    InputLight light{};
    light.type = kKitLightDirectional;
    std::copy(command.light.direction, command.light.direction + 4, light.direction);
    std::copy(command.light.colour, command.light.colour + 4, light.colour);
    EnqueueLight(command.key, light);
}

void MultithreadCpuUpdateManager::EnqueueCommand(const UpdateLightCommandGeneric<Spotlight>& command)
{
    InputLight light{};
    light.type = kKitLightSpot;
    std::copy(command.light.position, command.light.position + 4, light.position);
    std::copy(command.light.direction, command.light.direction + 4, light.direction);
    std::copy(command.light.colour, command.light.colour + 4, light.colour);
    light.range = command.light.range;
    light.spotAngle = command.light.spotAngle;
    light.innerAngle = command.light.innerAngle;
    light.cookie = command.light.cookie;
    EnqueueLight(command.key, light);
}

void MultithreadCpuUpdateManager::EnqueueCommand(const UpdateLightCommandGeneric<PointLight>& command)
{
    InputLight light{};
    light.type = kKitLightPoint;
    std::copy(command.light.position, command.light.position + 4, light.position);
    std::copy(command.light.colour, command.light.colour + 4, light.colour);
    light.range = command.light.range;
    light.cookie = command.light.cookie;
    EnqueueLight(command.key, light);
}

void MultithreadCpuUpdateManager::EnqueueSetInputLightFalloffTable(InputLightFalloffTable* table)
{
    if (table != nullptr)
        table->AddReference();
    m_Impl->Enqueue([impl = m_Impl, table] {
        if (impl->falloff != nullptr)
            impl->falloff->Release();
        impl->falloff = table;
        impl->MarkAllPending();
    });
}

void MultithreadCpuUpdateManager::EnqueueLight(const Geo::GeoGuid& key, const InputLight& light)
{
    m_Impl->Enqueue([impl = m_Impl, key, light] {
        impl->lights[KeyOf(key)] = light;
        impl->MarkAllPending();
    });
}

void MultithreadCpuUpdateManager::EnqueueRemoveLight(const Geo::GeoGuid& key)
{
    m_Impl->Enqueue([impl = m_Impl, key] {
        impl->lights.erase(KeyOf(key));
        impl->MarkAllPending();
    });
}

void MultithreadCpuUpdateManager::EnqueueSetSystemEnvironment(const Geo::GeoGuid& system, const Geo::GeoGuid& environment)
{
    m_Impl->Enqueue([impl = m_Impl, system, environment] {
        const auto it = impl->systems.find(KeyOf(system));
        if (it != impl->systems.end())
            it->second->environmentGuid = environment;
    });
}

void MultithreadCpuUpdateManager::EnqueueSetProbeSetEnvironment(const Geo::GeoGuid& probeSet, const Geo::GeoGuid& environment)
{
    m_Impl->Enqueue([impl = m_Impl, probeSet, environment] {
        const auto it = impl->probeSets.find(KeyOf(probeSet));
        if (it != impl->probeSets.end())
            it->second->environmentGuid = environment;
    });
}

void BaseSystem::SetAlbedoData(const SystemAlbedoData& data)
{
    if (data.albedoBuffer != nullptr)
        std::copy(data.albedoBuffer->albedo, data.albedoBuffer->albedo + 3, albedo);
    if (data.emissiveBuffer != nullptr)
        std::copy(data.emissiveBuffer->emission, data.emissiveBuffer->emission + 3, emission);
    pendingUpdate = true;
    converged = false;
}

void MultithreadCpuUpdateManager::EnqueueCommand(const SetParameterCommand<BaseSystem, SystemAlbedoData>& command)
{
    // The engine may change its buffers before the command runs: the solve takes them as they are now.
    const bool hasAlbedo = command.parameter.albedoBuffer != nullptr, hasEmission = command.parameter.emissiveBuffer != nullptr;
    const AlbedoBuffer albedo = hasAlbedo ? *command.parameter.albedoBuffer : AlbedoBuffer{};
    const EmissiveBuffer emission = hasEmission ? *command.parameter.emissiveBuffer : EmissiveBuffer{};
    m_Impl->Enqueue([impl = m_Impl, command, albedo, emission, hasAlbedo, hasEmission] {
        const auto it = impl->systems.find(KeyOf(command.guid));
        if (it == impl->systems.end() || command.setter == nullptr)
            return;
        SystemAlbedoData data = command.parameter;
        data.albedoBuffer = hasAlbedo ? &albedo : nullptr;
        data.emissiveBuffer = hasEmission ? &emission : nullptr;
        (it->second->*command.setter)(data);
    });
}

void MultithreadCpuUpdateManager::EnqueueCommand(const WorkerFunctionParameterCommand& command)
{
    m_Impl->Enqueue([impl = m_Impl, command] {
        if (command.function != nullptr)
            command.function(*impl, command.parameter);
    });
}

// A point's light: directional lights reach every point; point and spot lights fall off to zero
// at their range.
const float kInputLightFalloffDistances[16] = {1.0f, 1.0f, 0.68138516f, 0.53452247f, 0.44320264f, 0.37796447f, 0.32732683f, 0.2857143f,
                                              0.25f, 0.21821789f, 0.18898223f, 0.1611646f, 0.13363062f, 0.10482848f, 0.07142857f, 0.0f};

namespace
{
// The share of a light's colour at a normalised distance: the falloff table interpolated between
// its distances when one is set, else the kit's own (1 - x)^2.
float LightReach(const InputLightFalloffTable* table, float x)
{
    if (x >= 1.0f)
        return 0.0f;
    if (table == nullptr)
        return (1.0f - x) * (1.0f - x);
    const float* values = table->GetValues();
    for (int i = 15; i > 1; --i)
    {
        const float nearer = kInputLightFalloffDistances[i], farther = kInputLightFalloffDistances[i - 1];
        if (x <= farther)
        {
            const float t = farther > nearer ? (x - nearer) / (farther - nearer) : 0.0f;
            return values[i] + (values[i - 1] - values[i]) * std::max(t, 0.0f);
        }
    }
    return values[1];
}
} // namespace

bool CopyInputLighting(const MultithreadCpuUpdateManager::Impl& state, const InputWorkspace* workspace, InputLightingBuffer& lighting)
{
    const auto system = state.systems.find(KeyOf(lighting.system));
    if (system == state.systems.end() || workspace == nullptr || lighting.colours == nullptr)
        return false;
    const BaseSystem& target = *system->second;
    const std::array<float, 3> e = state.EnvironmentOf(target.environmentGuid);
    const int32_t count = std::min(lighting.pointCount, workspace->samplePointCount);
    for (int32_t i = 0; i < count; ++i)
    {
        const float* point = workspace->samplePoints + size_t(i) * 4;
        float light[3] = {e[0], e[1], e[2]};
        for (const auto& entry : state.lights)
        {
            const InputLight& source = entry.second;
            float reach = 1.0f;
            if (source.type != kKitLightDirectional)
            {
                const float dx = point[0] - source.position[0], dy = point[1] - source.position[1], dz = point[2] - source.position[2];
                const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
                reach = LightReach(state.falloff, source.range > 0.0f ? distance / source.range : 2.0f);
            }
            for (int c = 0; c < 3; ++c)
                light[c] += source.colour[c] * reach;
        }
        for (int c = 0; c < 3; ++c)
            lighting.colours[size_t(i) * 3 + c] = target.albedo[c] * light[c] + target.emission[c];
    }
    return true;
}

void MultithreadCpuUpdateManager::EnqueueIntCommand(int32_t)
{
    m_Impl->Enqueue([] {});
}

void MultithreadCpuUpdateManager::EnqueueRefresh()
{
    m_Impl->Enqueue([impl = m_Impl] { impl->MarkAllPending(); });
}

void MultithreadCpuUpdateManager::Flush()
{
    std::unique_lock<std::mutex> lock(m_Impl->mutex);
    m_Impl->idle.wait(lock, [&] { return m_Impl->busy == 0; });
}

bool MultithreadCpuUpdateManager::IsUpdateRunning()
{
    return m_Impl->passes.load() != 0;
}

void MultithreadCpuUpdateManager::GiveAllSystemsPendingUpdate()
{
    Flush();
    m_Impl->MarkAllPending();
}

bool MultithreadCpuUpdateManager::AnySystemPendingUpdate()
{
    Flush();
    for (auto& entry : m_Impl->systems)
        if (entry.second->pendingUpdate)
            return true;
    return false;
}

bool MultithreadCpuUpdateManager::IsSystemConverged(const Geo::GeoGuid& guid)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    if (m_Impl->busy != 0)
        return false;
    const auto it = m_Impl->systems.find(KeyOf(guid));
    return it == m_Impl->systems.end() || it->second->converged;
}

size_t MultithreadCpuUpdateManager::GetLightCount()
{
    Flush();
    return m_Impl->lights.size();
}

bool MultithreadCpuUpdateManager::GetLight(const Geo::GeoGuid& key, InputLight& light)
{
    Flush();
    const auto it = m_Impl->lights.find(KeyOf(key));
    if (it == m_Impl->lights.end())
        return false;
    light = it->second;
    return true;
}

uint32_t MultithreadCpuUpdateManager::GetProbeSetOutputCounter(const BaseProbeSet* probeSet) const
{
    return probeSet != nullptr ? probeSet->outputCounter.load() : 0;
}
} // namespace Enlighten
