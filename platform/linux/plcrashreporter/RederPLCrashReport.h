// A crash report of the kit's stand-in, decoded from its stored bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RederPLCrashReportSignalInfo
{
    std::string name;
    std::string code;
    uint64_t address = 0;
};

struct RederPLCrashReportStackFrameInfo
{
    uint64_t instructionPointer = 0;
};

struct RederPLCrashReportThreadInfo
{
    uint32_t threadNumber = 0;
    bool crashed = false;
    std::vector<RederPLCrashReportStackFrameInfo> stackFrames;
};

struct RederPLCrashReportBinaryImageInfo
{
    std::string imageName;
    std::string imageUUID;
    uint64_t imageBaseAddress = 0;
    uint64_t imageSize = 0;
};

struct RederPLCrashReportManagedException
{
    std::string type;
    std::string message;
    std::string stackTrace;
};

struct RederPLCrashReportLogMessage
{
    std::string message;
    uint64_t timestamp = 0;
    int64_t framecount = 0;
    int64_t type = 0;
};

struct RederPLCrashReportUserMetadata
{
    std::string key;
    std::string value;
};

class RederPLCrashReport
{
public:
    // False with the reason when the bytes are not a report.
    bool initWithData(const std::vector<uint8_t>& data, std::string* error);

    const RederPLCrashReportSignalInfo& signalInfo() const { return m_Signal; }
    const std::vector<RederPLCrashReportThreadInfo>& threads() const { return m_Threads; }
    const std::vector<RederPLCrashReportBinaryImageInfo>& images() const { return m_Images; }
    // Null without one.
    const RederPLCrashReportManagedException* managedException() const { return m_HasException ? &m_Exception : nullptr; }
    const std::vector<RederPLCrashReportLogMessage>& logMessages() const { return m_LogMessages; }
    const std::vector<RederPLCrashReportUserMetadata>& userMetadata() const { return m_UserMetadata; }

private:
    RederPLCrashReportSignalInfo m_Signal;
    std::vector<RederPLCrashReportThreadInfo> m_Threads;
    std::vector<RederPLCrashReportBinaryImageInfo> m_Images;
    bool m_HasException = false;
    RederPLCrashReportManagedException m_Exception;
    std::vector<RederPLCrashReportLogMessage> m_LogMessages;
    std::vector<RederPLCrashReportUserMetadata> m_UserMetadata;
};
