// Steering of the cloud record plug-in and the cloud kit layer under it, for hosts that run the game
// without the player (the game's tests). Answers to "zintarIC_cbr" are kept until a pump hands
// them on, as the player's message queue keeps them until the next frame.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Forgets every record, pending completion, failure and plug-in state, and installs the sink that
// keeps answers. The plug-in's container goes back to the default one.
void CloudSteeringReset();
// The account the kit reports from now on; the plug-in is told the account changed.
void CloudSteeringSetAccountAvailable(bool available);
// Every download fails until cleared.
void CloudSteeringSetDownloadsFail(bool fail);
// Runs the kit's completions and hands each kept answer's callback name to deliver, until nothing
// is left; returns how many answers were handed on.
int32_t CloudSteeringPump(const std::function<void(const std::string& callbackName)>& deliver);
// The stored record "table.name" of the container, with its data and date.
bool CloudSteeringStoredRecord(const std::string& container, const std::string& table, const std::string& name, std::vector<uint8_t>& data,
                              double& secondsSince1970);
