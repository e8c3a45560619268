// What the web request tests share: a download handler that records what reaches it, a scratch
// folder, and a free loopback port.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>
#include "engine/web/DownloadHandler.h"
#include "engine/web/WebHeaders.h"

class RecordingDownloadHandler : public DownloadHandler
{
public:
    uint32_t OnReceiveData(const void* bytes, uint32_t length) override;
    void OnReceiveContentLength(uint64_t length) override;
    void OnCompleteContent() override { SetDone(); }
    const void* GetData() override { return nullptr; }
    uint64_t GetCapacity() override { return 0; }
    uint64_t GetDataSize() override;
    float GetProgress() override { return progress; }
    int32_t OnStart() override;
    void OnHeaders(const HeaderHelper& headers) override;

    std::string Data() const;
    std::vector<std::vector<HeaderEntry>> HeaderSets() const;
    std::vector<uint64_t> Lengths() const;

    int32_t startResult = 0;
    float progress = 0.0f;

private:
    mutable std::mutex m_Mutex;
    std::string m_Data;
    std::vector<std::vector<HeaderEntry>> m_HeaderSets;
    std::vector<uint64_t> m_Lengths;
};

// A new folder under the system's temporary folder.
std::string MakeScratchFolder();
void WriteScratchFile(const std::string& path, const std::string& contents);
// A loopback port nothing listens on.
uint16_t FindClosedLoopbackPort();
