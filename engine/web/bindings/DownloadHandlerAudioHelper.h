// The audio system's view of a download: an audio clip streams from a web request's download
// handler through this adapter while the body arrives.
#pragma once
#include <atomic>
#include <cstddef>
#include <string>
#include "engine/audio/AudioDownloadStream.h"

class DownloadHandler;

class DownloadHandlerAudioHelper final : public IWWWStream
{
public:
    // Takes a reference on the handler; the adapter starts with one reference of its own.
    DownloadHandlerAudioHelper(DownloadHandler* handler, const std::string& url);
    // The audio system's memory: it holds the adapter for as long as its clip lives.
    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    void Retain() override { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() override;
    bool IsInError() const override;
    bool IsDone() const override;
    void LockData() override;
    void UnlockData() override;
    bool AreHeadersDone() const override;
    const uint8_t* GetData() const override;
    uint32_t GetBytesDownloaded() const override;
    float GetProgress() const override;
    double GetTimeRemaining() const override;
    bool IsSizeKnown() const override;
    uint32_t GetTotalSize() const override;
    const std::string& GetName() const { return m_Name; }

private:
    ~DownloadHandlerAudioHelper();

    std::atomic<int32_t> m_RefCount{1};
    DownloadHandler* m_Handler;
    std::string m_Name;
};
