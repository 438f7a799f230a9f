// The HTTP cloud database client: libcurl on one worker thread.
// libcurl (with its TLS and protocol libraries, some 6 MB) is loaded when the first client is
// made, not at start: a game that never backs up, and every headless run, does without it.
#include "platform/cloud_database.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/cloud_path.h"

namespace platform {
namespace {

// The few libcurl entry points the client calls, looked up in the shared library.
struct Curl {
    CURLcode (*global_init)(long flags) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
};

constexpr const char* kCurlLibrary = "libcurl.so.4";

// Loads libcurl once for the whole program (and starts it); null with the reason when it cannot
// be had.
const Curl* load_curl(std::string& error) {
    // Shared by every caller on any thread: call_once makes latecomers wait for the first attempt,
    // and a failed attempt is not repeated, its reason stays in `failure`.
    static Curl curl;
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] {
        void* lib = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            // Read straight after the failed dlopen, since another dl call would replace the
            // message; dlerror may also return null.
            const char* why = dlerror();
            failure = std::string(kCurlLibrary) + " cannot be loaded (" + (why ? why : "not found") +
                      "); the Debian package libcurl4 provides it";
            return;
        }
        bool found = true;
        // Each pointer's own type gives the cast. Only the first missing name is kept for the
        // message.
        auto bind = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            if (!fn) {
                if (found) failure = std::string(kCurlLibrary) + " has no " + name;
                found = false;
            }
        };
        bind(curl.global_init, "curl_global_init");
        bind(curl.easy_init, "curl_easy_init");
        bind(curl.easy_setopt, "curl_easy_setopt");
        bind(curl.easy_perform, "curl_easy_perform");
        bind(curl.easy_getinfo, "curl_easy_getinfo");
        bind(curl.easy_cleanup, "curl_easy_cleanup");
        bind(curl.easy_strerror, "curl_easy_strerror");
        bind(curl.slist_append, "curl_slist_append");
        bind(curl.slist_free_all, "curl_slist_free_all");
        if (!found) return;  // kept loaded: a library once opened stays for the program's life
        // libcurl wants its global start before any handle is made; inside call_once it runs a
        // single time.
        if (curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            failure = std::string(kCurlLibrary) + " could not start";
            // A null easy_init is what the check after call_once reads as failure.
            curl.easy_init = nullptr;
        }
    });
    if (!curl.easy_init) {
        error = failure;
        return nullptr;
    }
    return &curl;
}

// One queued call. It owns its strings, so the caller's may be gone when the worker gets here.
// put, put_if and get fill it by position, so the field order matters.
struct Request {
    bool put = false;
    std::string path;
    std::string body;
    CloudDone done;
    bool conditional = false;
    std::string etag;  // for a conditional put; empty: only while there is no record
};

// What the libcurl callbacks and perform share for one request. It lives on perform's stack, which
// is enough because easy_perform blocks until the last callback is done.
struct Transfer {
    std::string body;
    std::string etag;
    size_t max = 0;
    bool too_big = false;
    const std::atomic<bool>* stopping = nullptr;
};

// Called once per piece of the answer. With max 262144 and 262000 bytes held, a piece of 200 is
// refused whole; an answer of exactly max still passes.
size_t on_data(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->max) {
        t->too_big = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

// Keeps the ETag header of the answer.
size_t on_header(char* data, size_t size, size_t count, void* user) {
    // libcurl passes one header line per call, line end included and without a terminating zero,
    // hence the explicit length.
    auto* t = static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    constexpr std::string_view name = "etag:";
    if (line.size() > name.size() && line.size() < 200) {
        bool match = true;
        for (size_t i = 0; i < name.size() && match; ++i)
            match = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i]))) == name[i];
        if (match) {
            // The quotes of the tag stay: a line `ETag: "abc"` gives `"abc"`, the form If-Match
            // needs when put_if sends it back.
            std::string_view v = line.substr(name.size());
            while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
            while (!v.empty() && (v.back() == '\r' || v.back() == '\n' || v.back() == ' '))
                v.remove_suffix(1);
            t->etag = std::string(v);
        }
    }
    // Any other count would make libcurl abort the transfer, so lines of no interest are reported
    // as taken too.
    return size * count;
}

// A non-zero result aborts the transfer, so the destructor need not sit out the request timeout.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->stopping->load() ? 1 : 0;
}

class HttpCloud final : public CloudDatabase {
  public:
    // The thread starts in the body, once all members exist, since run() uses the mutex, the queue
    // and the flag at once.
    HttpCloud(const Curl& curl, CloudConfig config) : curl_(curl), config_(std::move(config)) {
        worker_ = std::thread([this] { run(); });
    }

    ~HttpCloud() override {
        {
            // Set under the lock, or the worker could test the flag, miss the change and then
            // sleep through the notify.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // The request in hand still calls its handler before join returns, so whatever that
        // handler uses must live until then. A handler must not destroy the client: the worker
        // would be joining itself.
        worker_.join();
    }

    void put(const std::string& path, std::string json, CloudDone done) override {
        enqueue(Request{true, path, std::move(json), std::move(done), false, {}});
    }
    void put_if(const std::string& path, std::string json, const std::string& etag, CloudDone done) override {
        // The flag is separate from the tag because an empty tag has a meaning of its own here.
        enqueue(Request{true, path, std::move(json), std::move(done), true, etag});
    }
    void get(const std::string& path, CloudDone done) override {
        enqueue(Request{false, path, {}, std::move(done), false, {}});
    }

  private:
    void enqueue(Request r) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(r));
        }
        wake_.notify_one();
    }

    void run() {
        while (true) {
            // Made anew each round, so what the last handler captured is released before the
            // worker waits again.
            Request r;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                // Stopping is tested before the queue is; handlers of dropped requests are not
                // called.
                if (stopping_) return;  // requests still queued are dropped, as a lost network would
                r = std::move(queue_.front());
                queue_.pop_front();
            }
            // The mutex is free here, so a handler may queue another request on this client.
            CloudReply reply = perform(r);
            if (r.done) r.done(reply);
        }
    }

    CloudReply perform(const Request& r) {
        CloudReply reply;
        std::vector<std::string> segments;
        // The segments are only a check. Their letters, digits, "-" and "_" need no escaping, so
        // the path goes into the URL as it is.
        if (!split_cloud_path(r.path, segments)) {
            reply.error = "refused a record path outside the tree form";
            return reply;
        }
        CURL* curl = curl_.easy_init();
        if (!curl) {
            reply.error = "libcurl could not start";
            return reply;
        }
        std::string url = config_.address + "/" + r.path + ".json";
        Transfer t;
        t.max = config_.reply_max;
        t.stopping = &stopping_;
        curl_slist* headers = curl_.slist_append(nullptr, "Content-Type: application/json");
        headers = curl_.slist_append(headers, "Expect:");  // no 100-continue round trip
        std::string auth, condition;
        if (r.conditional) {
            // A line break would start a new header line. Such a tag is handled like an empty one,
            // so the put can create a record but replace none.
            bool tag_ok = r.etag.find_first_of("\r\n") == std::string::npos;
            condition = r.etag.empty() || !tag_ok ? "If-None-Match: *" : "If-Match: " + r.etag;
            headers = curl_.slist_append(headers, condition.c_str());
        }
        if (!config_.token.empty()) {
            auth = "Authorization: Bearer " + config_.token;
            headers = curl_.slist_append(headers, auth.c_str());
        }
        curl_.easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // easy_setopt is variadic and reads a long here, so the L of these constants is needed.
        curl_.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps libcurl from using signals for timeouts, which would not suit a program with
        // several threads.
        curl_.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, config_.connect_timeout_ms);
        curl_.easy_setopt(curl, CURLOPT_TIMEOUT_MS, config_.request_timeout_ms);
        curl_.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_.easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data);
        curl_.easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        curl_.easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
        curl_.easy_setopt(curl, CURLOPT_HEADERDATA, &t);
        curl_.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
        curl_.easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
        // Progress calls are off by default; without this on_progress would not run and stopping
        // could not interrupt a transfer.
        curl_.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        if (r.put) {
            curl_.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
            // libcurl keeps this pointer without copying; r outlives the transfer because run()
            // holds it. The explicit size below saves it from measuring the text.
            curl_.easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.c_str());
            curl_.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        }
        CURLcode rc = curl_.easy_perform(curl);
        // Must come before the cleanup, which ends the handle; the status stays 0 when no answer
        // came.
        curl_.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
        curl_.slist_free_all(headers);
        curl_.easy_cleanup(curl);
        // Tested first: the abort from on_data also sets rc, and its general write error would
        // hide the real reason.
        if (t.too_big) {
            reply.error = "the answer was larger than " + std::to_string(config_.reply_max) + " bytes";
        } else if (rc != CURLE_OK) {
            reply.error = curl_.easy_strerror(rc);
        } else if (reply.status < 200 || reply.status >= 300) {
            reply.error = "the server answered " + std::to_string(reply.status);
            // A 412 is not ok but still carries the server's record and tag; the body of any other
            // failure is dropped.
            if (reply.refused()) {
                reply.body = std::move(t.body);
                reply.etag = std::move(t.etag);
            }
        } else {
            reply.etag = std::move(t.etag);
            reply.ok = true;
            reply.body = std::move(t.body);
        }
        return reply;
    }

    // Refers to the static in load_curl, which outlives every client.
    const Curl& curl_;
    CloudConfig config_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> queue_;
    // Atomic because on_progress reads it without the mutex.
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

}  // namespace

std::unique_ptr<CloudDatabase> make_http_cloud(const CloudConfig& config, std::string& error) {
    CloudConfig c = config;
    // Works on the copy, and comes first so that a bad address fails without loading libcurl.
    if (!normalise_cloud_address(c.address, error)) return nullptr;
    const Curl* curl = load_curl(error);
    if (!curl) return nullptr;
    return std::make_unique<HttpCloud>(*curl, std::move(c));
}

}  // namespace platform
