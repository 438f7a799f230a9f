// The cloud backup of the profile as the lobby and the battle call it. cloud_backup() is the game
// context's (services/context.h); until one is put there, the built-in one has no backup: uploads
// go nowhere and a restore finds nothing, so the profile never changes through it.
// A restore that found a record applies it on the main loop and then redraws the lobby when the
// lobby is showing (MNG_MAIN's refresh operations).
#pragma once

namespace rimguard::services {

class CloudBackup {
  public:
    virtual ~CloudBackup() = default;
    // Sends the whole profile, replacing the cloud's copy; the outcome is not awaited.
    virtual void upload() {}
    // Asks for the cloud's copy; when one arrives it replaces the backed-up profile keys.
    virtual void restore() {}
    // Whether a backup is set up at all (a server to send to); the built-in one has none.
    virtual bool configured() const { return false; }
};

CloudBackup& cloud_backup();  // of the context bound to this thread

}  // namespace rimguard::services
