// The two body ends of a web request: a download handler receives the response headers and
// bytes, an upload handler supplies the request body. Both are reference counted (1 at creation);
// the request holds one reference on each handler attached to it.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class HeaderHelper;
namespace System { class Object; }

// A handler's managed wrapper: a weak handle to the script object (0 while none is bound).
class ManagedWrapperBinding
{
public:
    ManagedWrapperBinding() = default;
    ManagedWrapperBinding(const ManagedWrapperBinding&) = delete;
    ManagedWrapperBinding& operator=(const ManagedWrapperBinding&) = delete;

    System::Object* GetObject() const;
    uint32_t GetHandle() const { return m_Handle; }
    // Frees the held handle (after unbind(old object)), then takes one to object (then bind(object)).
    template<class Hooks>
    void Bind(System::Object* object, Hooks& hooks)
    {
        if (m_Handle != 0)
        {
            hooks.OnWrapperUnbind(GetObject());
            Free();
        }
        if (object != nullptr)
        {
            Take(object);
            hooks.OnWrapperBind(object);
        }
    }
    void Free();

private:
    void Take(System::Object* object);

    uint32_t m_Handle = 0;
};

class DownloadHandler
{
public:
    DownloadHandler();
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release destroys the handler.
    void Release();

    // Binds the script object that wraps this handler (null unbinds).
    void SetManagedWrapper(System::Object* object) { m_ManagedWrapper.Bind(object, *this); }
    System::Object* GetManagedWrapper() const { return m_ManagedWrapper.GetObject(); }
    // Before the wrapper's handle is dropped; after a new one was taken.
    virtual void OnWrapperUnbind(System::Object*) {}
    virtual void OnWrapperBind(System::Object*) {}

    // Transport thread: accepts a block of the body; answers the bytes accepted.
    virtual uint32_t OnReceiveData(const void* bytes, uint32_t length) = 0;
    // The expected body length (0 when unknown).
    virtual void OnReceiveContentLength(uint64_t length) = 0;
    // Once before completion, when the request has no error.
    virtual void OnBeforeComplete() {}
    virtual void OnCompleteContent() = 0;
    virtual bool MustCompleteOnMainThread() { return false; }
    virtual const void* GetData() = 0;
    virtual uint64_t GetCapacity() = 0;
    virtual uint64_t GetDataSize() = 0;
    virtual float GetProgress() = 0;
    // 0 continue, 1 the handler answered the request itself (no transmission), 2 or more an error.
    virtual int32_t OnStart();
    // The request failed or was aborted; data received so far stays readable.
    virtual void OnAbort();
    // The headers of every response, redirects included: reads "Content-Type" and "Content-Length".
    virtual void OnHeaders(const HeaderHelper& headers);
    virtual bool IsDone() { return m_Done.load(std::memory_order_acquire); }
    // An error the request adopts if it has none.
    virtual int32_t OnFinish() { return 0; }
    // While true, the request's finishing step waits.
    virtual bool IsBusy() { return false; }
    // Seconds, estimated from the rate so far; not a number before the first byte.
    virtual double GetTimeRemaining();

    bool IsSizeKnown() { return IsDone() || m_ContentLengthKnown.load(std::memory_order_acquire); }
    uint64_t GetExpectedSize() { return IsDone() ? GetReceivedBytes() : GetContentLength(); }
    uint64_t GetReceivedBytes() const { return m_ReceivedBytes.load(std::memory_order_acquire); }
    uint64_t GetContentLength() const { return m_ContentLength.load(std::memory_order_acquire); }
    bool IsContentLengthKnown() const { return m_ContentLengthKnown.load(std::memory_order_acquire); }
    bool IsAborted() const { return m_Aborted.load(std::memory_order_acquire); }
    // Held while a reader uses GetData() of a download still arriving (the audio stream).
    virtual void LockData() {}
    virtual void UnlockData() {}
    bool AreHeadersReceived() const { return m_HeadersReceived.load(std::memory_order_acquire); }
    void SetHeadersReceived() { m_HeadersReceived.store(true, std::memory_order_release); }
    std::string GetContentType() const;

protected:
    virtual ~DownloadHandler();
    void AddReceivedBytes(uint64_t count) { m_ReceivedBytes.fetch_add(count, std::memory_order_acq_rel); }
    void SetDone() { m_Done.store(true, std::memory_order_release); }

private:
    ManagedWrapperBinding m_ManagedWrapper;
    std::atomic<bool> m_HeadersReceived{false};
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_ContentLengthKnown{false};
    std::atomic<bool> m_Aborted{false};
    std::atomic<int32_t> m_RefCount{1};
    std::atomic<uint64_t> m_ReceivedBytes{0};
    std::atomic<uint64_t> m_ContentLength{0};
    std::atomic<double> m_StartTime{0.0};
    mutable std::mutex m_ContentTypeMutex;
    std::string m_ContentType;
};

// The response into memory. The buffer is locked: the transport thread appends while the main
// thread may read; a "Content-Length" reserves at most kMaximumReservation up front.
class DownloadHandlerBuffer : public DownloadHandler
{
public:
    static constexpr uint64_t kMaximumReservation = 16u << 20;

    static DownloadHandlerBuffer* Create();

    uint32_t OnReceiveData(const void* bytes, uint32_t length) override;
    void OnReceiveContentLength(uint64_t length) override;
    void OnCompleteContent() override { SetDone(); }
    // Stable only once the request is done; CopyData for a snapshot while it runs.
    const void* GetData() override;
    uint64_t GetCapacity() override;
    uint64_t GetDataSize() override;
    float GetProgress() override;

    std::vector<uint8_t> CopyData() const;
    std::string CopyText() const;
    void LockData() override { m_DataMutex.lock(); }
    void UnlockData() override { m_DataMutex.unlock(); }

private:
    DownloadHandlerBuffer() = default;

    // Recursive: a reader holding LockData still asks for the data and its size.
    mutable std::recursive_mutex m_DataMutex;
    std::vector<uint8_t> m_Data;
};

class UploadHandler
{
public:
    static constexpr uint32_t kNoBody = 0xFFFFFFFFu;

    UploadHandler() = default;
    UploadHandler(const UploadHandler&) = delete;
    UploadHandler& operator=(const UploadHandler&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    void SetManagedWrapper(System::Object* object) { m_ManagedWrapper.Bind(object, *this); }
    System::Object* GetManagedWrapper() const { return m_ManagedWrapper.GetObject(); }
    virtual void OnWrapperUnbind(System::Object*) {}
    virtual void OnWrapperBind(System::Object*) {}

    virtual void Reset() = 0;
    // Copies up to elementSize * count bytes; 0 at the end, kNoBody when there is no body at all.
    virtual uint32_t Read(void* destination, uint32_t elementSize, uint32_t count) = 0;
    // The next unread bytes; length shrinks to what is there.
    virtual const void* GetChunk(uint32_t& length) = 0;
    virtual void Advance(uint32_t count) = 0;
    virtual uint64_t GetRemaining() = 0;
    virtual const void* GetData() = 0;
    virtual uint64_t GetPosition() = 0;
    virtual float GetProgress() = 0;
    // The host's total of body bytes written so far.
    virtual void OnBytesSent(uint32_t) {}

    const std::string& GetContentType() const { return m_ContentType; }
    void SetContentType(std::string contentType) { m_ContentType = std::move(contentType); }

protected:
    virtual ~UploadHandler() { m_ManagedWrapper.Free(); }

private:
    std::atomic<int32_t> m_RefCount{1};
    ManagedWrapperBinding m_ManagedWrapper;
    std::string m_ContentType;
};

// The body from a copy of a byte array.
class UploadHandlerRaw : public UploadHandler
{
public:
    static UploadHandlerRaw* Create(const void* bytes, uint64_t length);

    void Reset() override { m_Position.store(0, std::memory_order_release); }
    uint32_t Read(void* destination, uint32_t elementSize, uint32_t count) override;
    const void* GetChunk(uint32_t& length) override;
    void Advance(uint32_t count) override { m_Position.fetch_add(count, std::memory_order_acq_rel); }
    uint64_t GetRemaining() override;
    const void* GetData() override { return m_Data.empty() ? nullptr : m_Data.data(); }
    uint64_t GetPosition() override { return m_Position.load(std::memory_order_acquire); }
    float GetProgress() override;

private:
    UploadHandlerRaw() = default;

    std::vector<uint8_t> m_Data;
    std::atomic<uint64_t> m_Position{0};
};

// The game's check of a server certificate; none is built into the engine.
class CertificateHandler
{
public:
    CertificateHandler() = default;
    CertificateHandler(const CertificateHandler&) = delete;
    CertificateHandler& operator=(const CertificateHandler&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    // A certificate-list handle of the TLS interface holding the server's leaf; true accepts.
    virtual bool ValidateCertificate(uint64_t certificateChain) = 0;

protected:
    virtual ~CertificateHandler() = default;

private:
    std::atomic<int32_t> m_RefCount{1};
};
