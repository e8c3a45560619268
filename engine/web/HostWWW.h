// The host's HTTP connection, as the engine asks for it. The host defines the HostWWW functions;
// the engine defines the WWWConnection events, which the host calls on its connection thread with
// the transport it was given at creation.
#pragma once
#include <cstdint>

class HeaderHelper;

// A new connection owned by the caller. User name and password in the URL are taken out of it.
void* HostWWWCreateConnection(void* transport, const char* method, const HeaderHelper& headers, const char* url);
// body null with a non-zero length: the body is pulled through WWWConnectionGetUploadChunk and sent
// chunked. timeoutSeconds: idle limit; ~0 for none, 0 for the host's default.
void HostWWWStartConnection(void* connection, const void* body, uint32_t bodyLength, uint64_t timeoutSeconds, bool wantCertificateCallback);
// No event follows a cancel; a cancel before the start keeps the connection from starting.
void HostWWWCancelConnection(void* connection);
// Cancels, waits for an event in flight and frees the connection.
void HostWWWDestroyConnection(void* connection);

void WWWConnectionSetStatus(void* transport, int64_t status);
void WWWConnectionAddHeader(void* transport, const char* name, const char* value);
// After the headers of a response; 0 when unknown or for a 3xx.
void WWWConnectionSetContentLength(void* transport, uint32_t length);
void WWWConnectionReceivedData(void* transport, const void* bytes, uint32_t length, uint32_t expectedLength);
void WWWConnectionSentBytes(void* transport, uint64_t totalWritten, uint64_t totalExpected);
const void* WWWConnectionGetUploadChunk(void* transport, uint32_t& length);
void WWWConnectionUploadChunkConsumed(void* transport, uint32_t count);
void WWWConnectionFailed(void* transport, int32_t platformCode);
void WWWConnectionFinished(void* transport);
// Asked only when certificate callbacks were requested, after the host's own checks passed.
bool WWWConnectionValidateCertificate(void* transport, const void* der, uint32_t length);
