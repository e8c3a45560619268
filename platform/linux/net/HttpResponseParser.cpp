#include "platform/linux/net/HttpResponseParser.h"
#include <algorithm>
#include <cctype>

namespace
{
std::string Trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ParseDecimal(const std::string& text, uint64_t& value)
{
    if (text.empty() || text.size() > 19)
        return false;
    value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + uint64_t(c - '0');
    }
    return true;
}

bool IsTokenChar(unsigned char c)
{
    return c > 32 && c < 127 && std::string_view("()<>@,;:\\\"/[]?={}").find(char(c)) == std::string_view::npos;
}
} // namespace

bool HttpResponseParser::Fail(const char* reason)
{
    m_State = State::Failed;
    m_Error = reason;
    return false;
}

// Collects one line (without CR LF) across feeds; complete is false when more bytes are needed.
bool HttpResponseParser::TakeLine(const uint8_t*& cursor, const uint8_t* end, std::string& line, bool& complete)
{
    complete = false;
    const uint8_t* newline = std::find(cursor, end, uint8_t('\n'));
    size_t taken = size_t(newline - cursor);
    if (m_Line.size() + taken > kMaximumLineBytes)
        return Fail("line too long");
    m_Line.append(reinterpret_cast<const char*>(cursor), taken);
    if (newline == end)
    {
        cursor = end;
        return true;
    }
    cursor = newline + 1;
    if (!m_Line.empty() && m_Line.back() == '\r')
        m_Line.pop_back();
    line.swap(m_Line);
    m_Line.clear();
    complete = true;
    return true;
}

bool HttpResponseParser::ParseStatusLine(const std::string& line)
{
    // "HTTP/1.x SSS reason"
    if (line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || line[8] != ' ')
        return Fail("malformed status line");
    int32_t status = 0;
    for (size_t i = 9; i < 12; ++i)
    {
        if (line[i] < '0' || line[i] > '9')
            return Fail("malformed status code");
        status = status * 10 + (line[i] - '0');
    }
    if (status < 100 || (line.size() > 12 && line[12] != ' '))
        return Fail("malformed status code");
    m_Status = status;
    return true;
}

bool HttpResponseParser::ParseHeaderLine(const std::string& line, HttpResponseListener& listener)
{
    if (++m_HeaderCount > kMaximumHeaderCount)
        return Fail("too many headers");
    if (line[0] == ' ' || line[0] == '\t')
        return Fail("folded header line");
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0)
        return Fail("malformed header line");
    std::string name = line.substr(0, colon);
    for (char c : name)
    {
        if (!IsTokenChar(static_cast<unsigned char>(c)))
            return Fail("malformed header name");
    }
    std::string value = Trim(line.substr(colon + 1));
    for (char c : value)
    {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u < 32 && u != '\t') || u == 127)
            return Fail("control character in header value");
    }
    std::string lowerName = Lower(name);
    if (lowerName == "content-length")
    {
        uint64_t length = 0;
        if (!ParseDecimal(value, length))
            return Fail("malformed Content-Length");
        if (m_HasContentLength && length != m_ContentLength)
            return Fail("conflicting Content-Length");
        m_HasContentLength = true;
        m_ContentLength = length;
    }
    else if (lowerName == "transfer-encoding")
    {
        std::string codings = Lower(value);
        size_t last = codings.find_last_of(',');
        std::string lastCoding = Trim(last == std::string::npos ? codings : codings.substr(last + 1));
        if (lastCoding != "chunked")
            return Fail("unsupported Transfer-Encoding");
        m_Chunked = true;
    }
    else if (lowerName == "content-encoding")
    {
        m_ContentEncoding = Lower(value);
    }
    if (m_Status >= 200)
        listener.OnResponseHeader(name, value);
    return true;
}

bool HttpResponseParser::EndOfHeaders(HttpResponseListener& listener)
{
    if (m_Status < 200)
    {
        if (m_Status == 101)
            return Fail("unexpected protocol switch");
        // An interim response: the real one follows.
        m_State = State::StatusLine;
        m_HasContentLength = m_Chunked = false;
        m_ContentLength = 0;
        m_HeaderCount = 0;
        m_ContentEncoding.clear();
        return true;
    }
    bool noBody = m_HeadRequest || m_Status == 204 || m_Status == 304;
    if (noBody)
    {
        m_Framing = Framing::None;
        m_State = State::Complete;
    }
    else if (m_Chunked)
    {
        // A length beside chunked framing is ignored, never trusted (RFC 9112, 6.3).
        m_Framing = Framing::Chunked;
        m_State = State::ChunkSize;
    }
    else if (m_HasContentLength)
    {
        m_Framing = Framing::ContentLength;
        m_Remaining = m_ContentLength;
        m_State = m_Remaining == 0 ? State::Complete : State::Body;
    }
    else
    {
        m_Framing = Framing::UntilClose;
        m_State = State::Body;
    }
    listener.OnResponseHeadersComplete();
    return true;
}

bool HttpResponseParser::Feed(const uint8_t* bytes, size_t length, HttpResponseListener& listener)
{
    const uint8_t* cursor = bytes;
    const uint8_t* end = bytes + length;
    while (cursor < end)
    {
        switch (m_State)
        {
        case State::StatusLine:
        case State::Headers:
        case State::ChunkSize:
        case State::ChunkDataEnd:
        case State::Trailers:
        {
            const uint8_t* before = cursor;
            std::string line;
            bool complete = false;
            if (!TakeLine(cursor, end, line, complete))
                return false;
            if (m_State == State::StatusLine || m_State == State::Headers)
            {
                m_HeaderBytes += size_t(cursor - before);
                if (m_HeaderBytes > kMaximumHeaderBytes)
                    return Fail("headers too large");
            }
            if (!complete)
                break;
            if (m_State == State::StatusLine)
            {
                if (!ParseStatusLine(line))
                    return false;
                m_State = State::Headers;
            }
            else if (m_State == State::Headers)
            {
                if (line.empty())
                {
                    if (!EndOfHeaders(listener))
                        return false;
                }
                else if (!ParseHeaderLine(line, listener))
                {
                    return false;
                }
            }
            else if (m_State == State::ChunkSize)
            {
                std::string size = Trim(line.substr(0, line.find(';')));
                if (size.empty() || size.size() > 15)
                    return Fail("malformed chunk size");
                uint64_t value = 0;
                for (char c : size)
                {
                    int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                : (c >= 'a' && c <= 'f')                   ? c - 'a' + 10
                                : (c >= 'A' && c <= 'F')                   ? c - 'A' + 10
                                                                           : -1;
                    if (digit < 0)
                        return Fail("malformed chunk size");
                    value = value * 16 + uint64_t(digit);
                }
                m_Remaining = value;
                m_State = value == 0 ? State::Trailers : State::ChunkData;
            }
            else if (m_State == State::ChunkDataEnd)
            {
                if (!line.empty())
                    return Fail("missing CR LF after chunk");
                m_State = State::ChunkSize;
            }
            else
            {
                // Trailer fields are read and dropped; an empty line ends the message.
                if (++m_HeaderCount > kMaximumHeaderCount)
                    return Fail("too many trailers");
                if (line.empty())
                    m_State = State::Complete;
            }
            break;
        }
        case State::Body:
        case State::ChunkData:
        {
            size_t available = size_t(end - cursor);
            size_t take = m_Framing == Framing::UntilClose ? available : size_t(std::min<uint64_t>(available, m_Remaining));
            if (take > 0 && !listener.OnResponseBody(cursor, take))
                return Fail("stopped by the listener");
            cursor += take;
            if (m_Framing != Framing::UntilClose)
            {
                m_Remaining -= take;
                if (m_Remaining == 0)
                    m_State = m_State == State::ChunkData ? State::ChunkDataEnd : State::Complete;
            }
            break;
        }
        case State::Complete:
            // Bytes after the response on a closing connection are ignored.
            return true;
        case State::Failed:
            return false;
        }
    }
    return true;
}

bool HttpResponseParser::FinishAtEnd()
{
    if (m_State == State::Body && m_Framing == Framing::UntilClose)
        m_State = State::Complete;
    return m_State == State::Complete;
}
