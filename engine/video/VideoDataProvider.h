// Byte sources behind a video container: a slice of a file read on demand, bytes held in memory,
// and a URL downloaded whole into memory when it is opened.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"

class File;
class RederWebRequest;

// "file://" in any case is stripped and the rest made absolute; a letter scheme ("https://")
// stays as it is; anything else is a path made absolute.
core::string NormalizeVideoPath(const char* text);
// One or more ASCII letters followed by "://".
bool HasVideoUrlScheme(const char* text);

class VideoDataProvider
{
public:
    virtual ~VideoDataProvider() = default;
    // size 0 = up to the end; an offset beyond the end gives an empty slice.
    virtual bool OpenSource(const char* path, uint64_t offset, uint64_t size) = 0;
    virtual uint64_t ReadNext(uint64_t count, void* destination) = 0;
    // pos is relative to the slice.
    virtual uint64_t ReadAt(uint64_t pos, uint64_t count, void* destination) = 0;
    virtual bool SetPosition(uint64_t pos) = 0;
    virtual uint64_t GetSize() const = 0;
    virtual uint64_t GetPosition() const = 0;
};

class VideoDataFileProvider : public VideoDataProvider
{
public:
    VideoDataFileProvider();
    ~VideoDataFileProvider() override;

    bool OpenSource(const char* path, uint64_t offset, uint64_t size) override;
    uint64_t ReadNext(uint64_t count, void* destination) override;
    uint64_t ReadAt(uint64_t pos, uint64_t count, void* destination) override;
    bool SetPosition(uint64_t pos) override;
    uint64_t GetSize() const override { return m_SliceSize; }
    uint64_t GetPosition() const override;

private:
    std::unique_ptr<File> m_File;
    core::string m_Path;
    uint64_t m_SliceSize = 0;
    uint64_t m_SliceOffset = 0;
};

class VideoDataMemProvider : public VideoDataProvider
{
public:
    VideoDataMemProvider();

    bool OpenSource(const char* path, uint64_t offset, uint64_t size) override;
    uint64_t ReadNext(uint64_t count, void* destination) override;
    uint64_t ReadAt(uint64_t pos, uint64_t count, void* destination) override;
    bool SetPosition(uint64_t pos) override;
    uint64_t GetSize() const override { return m_Data.size(); }
    uint64_t GetPosition() const override { return m_Position; }

protected:
    // Keeps [offset, offset + size) of the bytes (size 0 = to the end).
    void KeepSlice(const uint8_t* bytes, uint64_t length, uint64_t offset, uint64_t size);

    dynamic_array<uint8_t> m_Data;
    uint64_t m_Position = 0;
};

class VideoDataWebProvider : public VideoDataMemProvider
{
public:
    // The largest body kept; a longer download is aborted and the open fails.
    static constexpr uint64_t kMaximumBodySize = uint64_t(1) << 30;

    // The owner's flag: set, the wait for the download ends and the open fails.
    explicit VideoDataWebProvider(const std::atomic<bool>* cancelled = nullptr, uint64_t maximumBodySize = kMaximumBodySize);

    // Succeeds only for a request that finished in the done state with a body.
    bool OpenSource(const char* url, uint64_t offset, uint64_t size) override;

protected:
    // The request to send; null when the web module is not running.
    virtual RederWebRequest* CreateRequest();

private:
    const std::atomic<bool>* m_Cancelled;
    uint64_t m_MaximumBodySize;
};

// The provider for a normalised path: web for a URL with a scheme, else a file.
std::unique_ptr<VideoDataProvider> CreateVideoDataProvider(const core::string& normalizedPath, const std::atomic<bool>* cancelled = nullptr);
