// Crash capture on the device: the crash-reporting kit is set up at process start, a report left
// by the last run is kept in the crash-report folder, the crash callback appends the engine's own
// records (the managed exception that ended the run, the recent log messages, user metadata) to
// the kit's live report, and the reporting service later loads the saved report as its record.
#pragma once
#include <string>

struct CrashReport;
struct CrashReportDeviceFields;

// CACHES/"CrashReports".
std::string CrashReportsDirectory();
// Installs the callback, enables the kit, saves a pending report as "crash-SECONDS.plcrash" and
// "crash-pending.plcrash", and installs the handler of uncaught C++ exceptions.
void SetUpCrashReporting();
// Once; a second call only logs "Crash callback already added!".
void InstallCrashCallback();
// The pending report of the last run as the service's record, deleting its file; false without.
bool LoadPendingCrashReport(CrashReport& report);
// The application and system facts of a report that the device answers (build, identifier,
// version, install mode and store, operating system, graphics memory).
void FillCrashReportDeviceFields(CrashReportDeviceFields& fields);
