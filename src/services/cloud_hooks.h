// The cloud backup's hook for code that changes the profile during play (tickets, diamonds,
// permanent upgrades): each such change is followed by upload_profile().
#pragma once

#include "platform/network.h"
#include "services/cloud_backup.h"

namespace rimguard {

// Pushes the profile to the cloud backup when the device is online; offline it does nothing.
inline void upload_profile() {
    if (platform::has_network()) services::cloud_backup().upload();
}

}  // namespace rimguard
