#include "engine/files/archive/ArchiveStreamConverter.h"

#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileSystemHandler.h"
#include "engine/files/IFileAdapter.h"
#include "engine/files/MemoryFile.h"
#include "engine/files/RingBufferMemoryFileData.h"
#include "engine/files/archive/ArchiveStorageReader.h"
#include "engine/files/archive/ArchiveStorageWriter.h"

namespace
{
constexpr uint64_t kCopyChunkSize = 65536;
// Pieces handed from the reader to the writer; the writer cuts its own blocks, so a piece
// smaller than a block changes nothing but the memory held.
constexpr uint64_t kMaxConvertChunkSize = 1024 * 1024;
// A signature and the format version fit in this; fewer bytes cannot start a header.
constexpr uint64_t kLeastHeaderBytes = 12;

enum Status : int
{
    kFailed = -1,
    kFinished = 0,
    kWaiting = 1,
};

bool IsLegacyWeb(const core::string& signature)
{
    return signature == kArchiveSignatureWeb || signature == kArchiveSignatureRaw;
}
}

ArchiveStorageConverter::ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool convertOnThread)
    : m_Listener(listener)
    , m_ReceiveBuffer(REDER_NEW(RingBufferMemoryFileData, kMemFile)(kMemFile))
    , m_StreamFile(nullptr)
    , m_Reader(nullptr)
    , m_HeaderBytesNeeded(0)
    , m_BytesProcessed(0)
    , m_BytesToProcess(0)
    , m_HeaderRead(false)
    , m_DirectoryAnnounced(false)
    , m_PlainOutput(nullptr)
    , m_ArchiveOutput(nullptr)
    , m_TransferBuffer(kMemFile)
    , m_BlockSize(0)
    , m_ConvertOnThread(convertOnThread)
    , m_Failed(false)
{
    m_ReceiveBuffer->SetUnlimited(true);
    m_ReceiveBuffer->SetBlocking(convertOnThread);
    m_StreamFile = REDER_NEW(MemoryFile, kMemFile)(kMemFile, m_ReceiveBuffer, kFileRead);
    m_ReceiveBuffer->Release();   // the stream file holds the only reference now
    m_Worker.SetName("ArchiveConverter");
}

ArchiveStorageConverter::~ArchiveStorageConverter()
{
    // No thread may stay blocked on the buffer while the worker is stopped.
    m_ReceiveBuffer->SetBlocking(false);
    m_Worker.WaitForExit(true);
    REDER_DELETE(m_PlainOutput, kMemFile);
    REDER_DELETE(m_ArchiveOutput, kMemFile);
    if (m_Reader != nullptr)
    {
        m_Reader->CloseFile();
        m_Reader->Release();
    }
    REDER_DELETE(m_StreamFile, kMemFile);
}

void ArchiveStorageConverter::SetPriority(int priority)
{
    m_Worker.SetPriority(priority);
}

int ArchiveStorageConverter::Feed(const void* bytes, uint64_t count)
{
    if (m_ReceiveBuffer->WriteData(0, count, bytes) < count)
        return kFailed;
    if (!m_ConvertOnThread)
        return Process();
    if (m_Failed.load())
        return kFailed;
    if (!m_Worker.IsRunning())
    {
        m_Worker.WaitForExit(false);   // joins a worker that ended
        if (m_Worker.Run(WorkerMain, this) != 0)
            return kFailed;
    }
    return kFinished;
}

void* ArchiveStorageConverter::WorkerMain(void* data)
{
    ArchiveStorageConverter& self = *static_cast<ArchiveStorageConverter*>(data);
    while (!self.m_Worker.IsQuitSignaled())
    {
        const int status = self.Process();
        if (status == kFailed)
        {
            // A feeder blocked on a full buffer must go on to learn of the failure.
            self.m_ReceiveBuffer->SetUnlimited(true);
            self.m_ReceiveBuffer->ReleaseConsumedData(UINT64_MAX);
            break;
        }
        // Done: a later Feed starts the worker again, which finds nothing left to do.
        if (status == kFinished)
            break;
        // Before the header is in nothing has blocked on the buffer yet: wait for the next
        // readable bytes instead of spinning. Later steps block in their reads already.
        if (!self.m_HeaderRead.load())
        {
            uint8_t next = 0;
            uint64_t got = 0;
            self.m_StreamFile->ReadAt(self.m_StreamFile->Size(), 1, &next, got);
        }
        else
            Thread::Sleep(0);
    }
    return nullptr;
}

int ArchiveStorageConverter::Process()
{
    if (m_Failed.load())
        return kFailed;
    int status = kFinished;
    if (!m_HeaderRead.load())
    {
        status = ReadHeader();
        if (status == kFinished && m_Listener != nullptr && !m_Listener->PrepareDestination(*this, *m_Reader))
            status = kFailed;
    }
    if (status == kFinished)
        status = !AnnounceDirectory() ? kFailed : m_PlainOutput != nullptr ? CopyStream() : m_ArchiveOutput != nullptr ? ConvertBlocks() : kFailed;
    if (status == kFailed)
        m_Failed.store(true);
    return status;
}

bool ArchiveStorageConverter::AnnounceDirectory()
{
    if (m_DirectoryAnnounced || !m_Reader->IsDirectoryRead())
        return true;
    m_DirectoryAnnounced = true;
    return m_Listener == nullptr || m_Listener->ValidateDirectory(*this, *m_Reader);
}

int ArchiveStorageConverter::ReadHeader()
{
    while (m_HeaderBytesNeeded == 0)
    {
        if (m_StreamFile->Size() <= kLeastHeaderBytes)
            return kWaiting;
        ArchiveHeader header;
        ArchiveBlockInfo blockInfo;
        FileEntry entry = CreateFileEntryForIFile(kMemFile, m_StreamFile, false);
        FileAccessor file;
        if (!m_StreamFile->Seek(0, kSeekBegin) || !file.Open(entry, kFileRead, 0))
            return kFailed;
        int status = ReadArchiveSignature(file, header);
        if (status == kArchiveReadDone)
            status = IsLegacyWeb(header.signature) ? ReadLegacyWebHeader(file, header, blockInfo) : ReadArchiveHeader(file, header);
        if (status != kArchiveReadDone)
            return status;
        m_HeaderBytesNeeded = GetArchiveHeaderBytesNeeded(header);
        // Block information at the end of an archive of unknown size: it can never be found.
        if (m_HeaderBytesNeeded == 0)
            return kWaiting;
    }
    if (m_StreamFile->Size() < m_HeaderBytesNeeded)
        return kWaiting;

    m_StreamFile->Seek(0, kSeekBegin);
    m_Reader = ArchiveStorageReader::Create(kMemFile);
    const int status = m_Reader->OpenArchive(CreateFileEntryForIFile(kMemFile, m_StreamFile, false), 0, true, true);
    if (status != kArchiveReadDone)
    {
        m_Reader->Release();
        m_Reader = nullptr;
        return status;
    }
    m_BytesProcessed = 0;
    m_BytesToProcess = m_Reader->GetUncompressedOffsets().back();
    m_HeaderRead.store(true);
    return kFinished;
}

void ArchiveStorageConverter::ReleaseConsumed(uint64_t position)
{
    m_ReceiveBuffer->ReleaseConsumedData(position);
}

int ArchiveStorageConverter::CopyStream()
{
    m_TransferBuffer.resize_uninitialized(kCopyChunkSize);
    uint64_t processed = m_BytesProcessed.load();
    const uint64_t total = m_BytesToProcess.load();
    while (processed < total)
    {
        const uint64_t wanted = std::min(total - processed, kCopyChunkSize);
        uint64_t got = 0;
        if (!m_StreamFile->ReadAt(processed, wanted, m_TransferBuffer.data(), got))
            return kFailed;
        if (got == 0)
            return kWaiting;
        uint64_t written = 0;
        if (!m_PlainOutput->Write(got, m_TransferBuffer.data(), written) || written != got)
            return kFailed;
        processed += got;
        m_BytesProcessed = processed;
        ReleaseConsumed(processed);
    }
    return kFinished;
}

int ArchiveStorageConverter::ConvertBlocks()
{
    const uint64_t chunk = m_BlockSize == 0 ? kCopyChunkSize : std::min<uint64_t>(m_BlockSize, kMaxConvertChunkSize);
    m_TransferBuffer.resize_uninitialized(size_t(chunk));
    uint64_t processed = m_BytesProcessed.load();
    const uint64_t total = m_BytesToProcess.load();
    while (processed < total)
    {
        const uint64_t wanted = std::min(total - processed, chunk);
        uint64_t got = 0;
        if (!m_Reader->ReadData(processed, wanted, m_TransferBuffer.data(), got))
            return kFailed;
        if (got == 0)
            return kWaiting;
        if (!m_ArchiveOutput->AddData(m_TransferBuffer.data(), got))
            return kFailed;
        processed += got;
        m_BytesProcessed = processed;
        // The node list may have completed with this read; the listener sees it before the
        // archive is finished.
        if (!AnnounceDirectory())
            return kFailed;
        if (got < wanted)
            return kWaiting;
        ReleaseConsumed(m_StreamFile->Position());
    }
    return kFinished;
}

bool ArchiveStorageConverter::NeedsRecompression(int targetCompression) const
{
    if (m_Reader == nullptr)
        return false;
    for (const ArchiveStorageBlock& block : m_Reader->GetBlocks())
    {
        const int type = int(block.flags & kArchiveBlockCompressionMask);
        if (type != kCompressionNone && (block.flags & kArchiveBlockStreamed) != 0)
            return true;
        const bool matches = targetCompression == kCompressionLz4 ? (type == kCompressionLz4 || type == kCompressionLz4Alternate) : type == targetCompression;
        if (!matches)
            return true;
    }
    return false;
}

bool ArchiveStorageConverter::BeginWriting(const char* path, int targetCompression, uint32_t blockSize, int compressionLevel, bool computeChecksum)
{
    if (m_PlainOutput != nullptr || m_ArchiveOutput != nullptr || m_Reader == nullptr)
        return false;
    if (NeedsRecompression(targetCompression))
    {
        m_BlockSize = blockSize;
        m_ArchiveOutput = REDER_NEW(ArchiveStorageWriter, kMemFile)();
        bool begun = m_ArchiveOutput->Begin(path, false, computeChecksum);
        if (begun && targetCompression == kCompressionNone)
            begun = m_ArchiveOutput->BeginBlock(true, kCompressionNone, compressionLevel, 0xFFFFFFFFu);
        else if (begun)
            begun = m_ArchiveOutput->BeginBlock(false, targetCompression, compressionLevel, blockSize);
        if (!begun)
        {
            REDER_DELETE(m_ArchiveOutput, kMemFile);
            m_ArchiveOutput = nullptr;
            return false;
        }
        if (m_ConvertOnThread)
        {
            // From now on the feeder is slowed down instead of buffering without limit.
            const uint64_t window = std::max<uint64_t>(blockSize, 3ull * m_Reader->GetChunkSizeHint());
            m_ReceiveBuffer->SetUnlimited(false);
            m_ReceiveBuffer->RaiseMaximumBlocks(window * 2 / RingBufferMemoryFileData::kRingBlockSize + 2);
        }
        return true;
    }

    m_PlainOutput = REDER_NEW(FileAccessor, kMemFile)();
    if (!m_PlainOutput->Open(path, kFileWrite, 0))
    {
        REDER_DELETE(m_PlainOutput, kMemFile);
        m_PlainOutput = nullptr;
        ErrorString(FormatString("Unable to open archive file for writing: '%s'", path).c_str());
        return false;
    }
    m_BytesToProcess = m_Reader->GetHeader().totalSize;
    return true;
}

bool ArchiveStorageConverter::Finish(uint32_t* checksum)
{
    if (checksum != nullptr)
        *checksum = 0;
    m_ReceiveBuffer->Finish();
    m_ReceiveBuffer->SetBlocking(false);
    m_Worker.WaitForExit(true);
    if (Process() != kFinished)
        return false;

    if (m_PlainOutput != nullptr)
    {
        const bool closed = m_PlainOutput->Close();
        REDER_DELETE(m_PlainOutput, kMemFile);
        m_PlainOutput = nullptr;
        if (!closed)
            ErrorString("Failed to close archive file after conversion");
        return closed;
    }
    if (!m_Reader->IsDirectoryRead())
        return false;
    for (const ArchiveNode& node : m_Reader->GetNodes())
        m_ArchiveOutput->AddNode(node.path.c_str(), node.flags, node.offset, node.size);   // a refused node is left out
    const bool finished = m_ArchiveOutput->Finish(checksum);
    REDER_DELETE(m_ArchiveOutput, kMemFile);
    m_ArchiveOutput = nullptr;
    return finished;
}

const dynamic_array<ArchiveNode>* ArchiveStorageConverter::GetDirectory() const
{
    if (!m_HeaderRead.load() || !m_Reader->IsDirectoryRead())
        return nullptr;
    return &m_Reader->GetNodes();
}

uint64_t ArchiveStorageConverter::GetArchiveSize() const
{
    return m_HeaderRead.load() ? m_Reader->GetHeader().totalSize : 0;
}

uint64_t ArchiveStorageConverter::GetRecompressedSizeEstimate() const
{
    if (!m_HeaderRead.load())
        return 0;
    uint64_t size = m_BytesToProcess.load() + GetArchiveHeaderLength(m_Reader->GetHeader()) + 20 + 10 * uint64_t(m_Reader->GetBlocks().size()) + 4;
    // The node list is complete (and no longer changing) only once it was read.
    if (m_Reader->IsDirectoryRead())
    {
        for (const ArchiveNode& node : m_Reader->GetNodes())
            size += 21 + node.path.size();
    }
    return size;
}

float ArchiveStorageConverter::GetProgress() const
{
    const uint64_t total = m_BytesToProcess.load();
    if (!m_HeaderRead.load() || total == 0)
        return 0.0f;
    return float(double(m_BytesProcessed.load()) / double(total));
}
