// What the platform services keep for themselves, beside the profile but outside its keys: the
// cloud backup's sync record (the digest of the record the server last confirmed, the outcome of
// the last upload) and the local game-services client's achievements and best score. Texts under
// text keys, in their own table of the profile file ("service_state"), each set durable on return.
// service_state() is the context's: a memory one until the program puts the file's there.
#pragma once

#include <memory>
#include <string>

namespace platform {

class ServiceState {
  public:
    virtual ~ServiceState() = default;
    virtual std::string get(const std::string& key, const std::string& fallback = "") = 0;
    virtual void set(const std::string& key, const std::string& value) = 0;
};

std::unique_ptr<ServiceState> make_memory_service_state();
// The table in the profile file at `path`; a memory one (and a message) when the file is not a
// usable Rimguard profile.
std::unique_ptr<ServiceState> open_service_state(const std::string& path, std::string& message);

ServiceState& service_state();  // of the context bound to this thread

}  // namespace platform
