// The cloud backup's hooks for code that changes the profile during play (tickets, diamonds,
// permanent upgrades). Each such change is followed by upload_profile(); until the cloud backup
// exists the upload does nothing.
#pragma once

namespace rimguard {

// Pushes the profile to the cloud backup when the device is online.
inline void upload_profile() {}

}  // namespace rimguard
