// Profile store doubles for tests: RecordingStore passes everything on to a real store (its own
// memory store, or one it is given) and records what was written; RefusingStore keeps every value
// like a full disk's store does in memory but reports every write and batch as not stored.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/profile_store.h"

namespace rimguard::tests {

class RecordingStore final : public platform::ProfileStore {
  public:
    RecordingStore() : owned_(platform::make_memory_profile_store()), inner_(*owned_) {}
    explicit RecordingStore(platform::ProfileStore& inner) : inner_(inner) {}

    // Every write in order: "KEY=value" for integers, the key for floats and texts, "delete KEY",
    // and the batch bounds "begin" and "commit".
    std::vector<std::string> log;
    // The integer writes alone, "KEY=value".
    std::vector<std::string> writes;

    bool has_key(const std::string& k) override { return inner_.has_key(k); }
    int get_int(const std::string& k, int f) override { return inner_.get_int(k, f); }
    float get_float(const std::string& k, float f) override { return inner_.get_float(k, f); }
    std::string get_string(const std::string& k, const std::string& f) override {
        return inner_.get_string(k, f);
    }
    bool set_int(const std::string& k, int v) override {
        log.push_back(k + "=" + std::to_string(v));
        writes.push_back(log.back());
        return inner_.set_int(k, v);
    }
    bool set_float(const std::string& k, float v) override {
        log.push_back(k);
        return inner_.set_float(k, v);
    }
    bool set_string(const std::string& k, const std::string& v) override {
        log.push_back(k);
        return inner_.set_string(k, v);
    }
    bool delete_key(const std::string& k) override {
        log.push_back("delete " + k);
        return inner_.delete_key(k);
    }
    void begin_batch() override {
        log.push_back("begin");
        inner_.begin_batch();
    }
    bool commit_batch() override {
        log.push_back("commit");
        return inner_.commit_batch();
    }

  private:
    std::unique_ptr<platform::ProfileStore> owned_;
    platform::ProfileStore& inner_;
};

// A profile whose writes never reach the disk: the values are kept (the running game sees them)
// but every set and every batch says it was not stored.
class RefusingStore final : public platform::ProfileStore {
  public:
    explicit RefusingStore(platform::ProfileStore& inner) : inner_(inner) {}
    bool has_key(const std::string& k) override { return inner_.has_key(k); }
    int get_int(const std::string& k, int f) override { return inner_.get_int(k, f); }
    float get_float(const std::string& k, float f) override { return inner_.get_float(k, f); }
    std::string get_string(const std::string& k, const std::string& f) override {
        return inner_.get_string(k, f);
    }
    bool set_int(const std::string& k, int v) override { return inner_.set_int(k, v), false; }
    bool set_float(const std::string& k, float v) override { return inner_.set_float(k, v), false; }
    bool set_string(const std::string& k, const std::string& v) override {
        return inner_.set_string(k, v), false;
    }
    bool delete_key(const std::string& k) override { return inner_.delete_key(k), false; }
    bool commit_batch() override { return false; }

  private:
    platform::ProfileStore& inner_;
};

}  // namespace rimguard::tests
