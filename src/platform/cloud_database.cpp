// The HTTP cloud database client: libcurl on one worker thread.
#include "platform/cloud_database.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cloud_path.h"

namespace platform {
namespace {

struct Request {
    bool put = false;
    std::string path;
    std::string body;
    CloudDone done;
};

struct Transfer {
    std::string body;
    size_t max = 0;
    bool too_big = false;
    const std::atomic<bool>* stopping = nullptr;
};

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

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->stopping->load() ? 1 : 0;
}

class HttpCloud final : public CloudDatabase {
  public:
    explicit HttpCloud(CloudConfig config) : config_(std::move(config)) {
        static std::once_flag curl_init;
        std::call_once(curl_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        worker_ = std::thread([this] { run(); });
    }

    ~HttpCloud() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    void put(const std::string& path, std::string json, CloudDone done) override {
        enqueue(Request{true, path, std::move(json), std::move(done)});
    }
    void get(const std::string& path, CloudDone done) override {
        enqueue(Request{false, path, {}, std::move(done)});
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
            Request r;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;  // requests still queued are dropped, as a lost network would
                r = std::move(queue_.front());
                queue_.pop_front();
            }
            CloudReply reply = perform(r);
            if (r.done) r.done(reply);
        }
    }

    CloudReply perform(const Request& r) {
        CloudReply reply;
        std::vector<std::string> segments;
        if (!split_cloud_path(r.path, segments)) {
            reply.error = "refused a record path outside the tree form";
            return reply;
        }
        CURL* curl = curl_easy_init();
        if (!curl) {
            reply.error = "libcurl could not start";
            return reply;
        }
        std::string url = config_.address + "/" + r.path + ".json";
        Transfer t;
        t.max = config_.reply_max;
        t.stopping = &stopping_;
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
        std::string auth;
        if (!config_.token.empty()) {
            auth = "Authorization: Bearer " + config_.token;
            headers = curl_slist_append(headers, auth.c_str());
        }
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, config_.connect_timeout_ms);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, config_.request_timeout_ms);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        if (r.put) {
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        }
        CURLcode rc = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        if (t.too_big) {
            reply.error = "the answer was larger than " + std::to_string(config_.reply_max) + " bytes";
        } else if (rc != CURLE_OK) {
            reply.error = curl_easy_strerror(rc);
        } else if (reply.status < 200 || reply.status >= 300) {
            reply.error = "the server answered " + std::to_string(reply.status);
        } else {
            reply.ok = true;
            reply.body = std::move(t.body);
        }
        return reply;
    }

    CloudConfig config_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> queue_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

}  // namespace

std::unique_ptr<CloudDatabase> make_http_cloud(const CloudConfig& config, std::string& error) {
    CloudConfig c = config;
    while (!c.address.empty() && c.address.back() == '/') c.address.pop_back();
    bool http = c.address.rfind("http://", 0) == 0 && c.address.size() > 7;
    bool https = c.address.rfind("https://", 0) == 0 && c.address.size() > 8;
    if (!http && !https) {
        error = "cloud_address must start with http:// or https://";
        return nullptr;
    }
    if (c.address.find_first_of("?# \t\r\n") != std::string::npos) {
        error = "cloud_address must be a plain address without a query";
        return nullptr;
    }
    return std::make_unique<HttpCloud>(std::move(c));
}

}  // namespace platform
