// The client's reader of HTTP/1.1 responses: status line, headers and a body framed by
// "Content-Length", chunked transfer coding or the end of the connection. Bytes are fed as they
// arrive; every size is capped, so a hostile server costs bounded memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class HttpResponseListener
{
public:
    virtual ~HttpResponseListener() = default;
    virtual void OnResponseStatus(int32_t status) = 0;
    virtual void OnResponseHeader(const std::string& name, const std::string& value) = 0;
    // After the last header of a final (non-1xx) response.
    virtual void OnResponseHeadersComplete() = 0;
    // False stops the parser (the listener is done with this response).
    virtual bool OnResponseBody(const uint8_t* bytes, size_t length) = 0;
};

class HttpResponseParser
{
public:
    static constexpr size_t kMaximumHeaderBytes = 64 * 1024;
    static constexpr size_t kMaximumHeaderCount = 256;
    static constexpr size_t kMaximumLineBytes = 8 * 1024;

    enum class Framing
    {
        None,
        ContentLength,
        Chunked,
        UntilClose,
    };

    // A HEAD request's response has no body whatever its headers say.
    explicit HttpResponseParser(bool headRequest = false) : m_HeadRequest(headRequest) {}

    // False on a malformed response (the reason is GetError) or when the listener stopped.
    bool Feed(const uint8_t* bytes, size_t length, HttpResponseListener& listener);
    // The connection ended: true when that completes the response.
    bool FinishAtEnd();
    bool IsComplete() const { return m_State == State::Complete; }
    bool AreHeadersComplete() const { return m_State >= State::Body; }
    int32_t GetStatus() const { return m_Status; }
    Framing GetFraming() const { return m_Framing; }
    // The "Content-Length" of the response; 0 when none.
    uint64_t GetContentLength() const { return m_ContentLength; }
    const std::string& GetError() const { return m_Error; }
    const std::string& GetContentEncoding() const { return m_ContentEncoding; }

private:
    enum class State
    {
        StatusLine,
        Headers,
        Body,
        ChunkSize,
        ChunkData,
        ChunkDataEnd,
        Trailers,
        Complete,
        Failed,
    };

    bool Fail(const char* reason);
    bool TakeLine(const uint8_t*& cursor, const uint8_t* end, std::string& line, bool& complete);
    bool ParseStatusLine(const std::string& line);
    bool ParseHeaderLine(const std::string& line, HttpResponseListener& listener);
    bool EndOfHeaders(HttpResponseListener& listener);

    State m_State = State::StatusLine;
    bool m_HeadRequest;
    int32_t m_Status = 0;
    Framing m_Framing = Framing::None;
    bool m_HasContentLength = false;
    bool m_Chunked = false;
    uint64_t m_ContentLength = 0;
    uint64_t m_Remaining = 0;
    size_t m_HeaderBytes = 0;
    size_t m_HeaderCount = 0;
    std::string m_Line;
    std::string m_ContentEncoding;
    std::string m_Error;
};
