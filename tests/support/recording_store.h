// Profile store doubles for tests: RecordingStore passes everything on to a real store (its own
// memory store, or one it is given) and records what was written; RefusingStore keeps no write,
// as a file store on a full disk.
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

// A profile whose writes never reach the disk (a full disk): like the file store, it keeps none of
// them, in memory either, says so for every set and batch, and calls the unsaved-write handler
// for each refused set outside a batch and once for each refused batch.
class RefusingStore final : public platform::ProfileStore {
  public:
    explicit RefusingStore(platform::ProfileStore& inner) : inner_(inner) {}
    bool has_key(const std::string& k) override { return inner_.has_key(k); }
    int get_int(const std::string& k, int f) override { return inner_.get_int(k, f); }
    float get_float(const std::string& k, float f) override { return inner_.get_float(k, f); }
    std::string get_string(const std::string& k, const std::string& f) override {
        return inner_.get_string(k, f);
    }
    bool set_int(const std::string&, int) override { return refused(); }
    bool set_float(const std::string&, float) override { return refused(); }
    bool set_string(const std::string&, const std::string&) override { return refused(); }
    bool delete_key(const std::string&) override { return refused(); }
    void begin_batch() override { ++depth_; }
    bool commit_batch() override {
        if (depth_ > 0 && --depth_ == 0) platform::report_unsaved_write();
        return depth_ > 0;
    }

  private:
    bool refused() {
        if (depth_ == 0) platform::report_unsaved_write();
        return false;
    }
    platform::ProfileStore& inner_;
    int depth_ = 0;
};

}  // namespace rimguard::tests
