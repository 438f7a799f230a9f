// The cloud database client of the page: the browser's fetch, with the desktop client's limits.
// - Requests go out at once and complete in the browser's event loop, between frames, on the one
//   thread the page has (the desktop runs them on a worker); handlers run there.
// - A timeout on the whole request (the browser has no separate one for connecting); no
//   redirects; an answer over the size bound fails; the token goes in an Authorization header.
// - Conditional writes as the desktop's: If-Match with the record's entity tag, or
//   If-None-Match: * for none; a refusal (412) brings the record the server holds and its tag.
//   From another origin the server must expose the ETag header (Access-Control-Expose-Headers).
// - A request still out when the client is destroyed is dropped, as a lost network would.
#include <emscripten.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/cloud_database.h"
#include "platform/cloud_path.h"

namespace platform {
namespace {

class FetchCloud;

struct Pending {
    FetchCloud* owner = nullptr;
    CloudDone done;
};

std::map<int, Pending>& pending() {
    static std::map<int, Pending> requests;
    return requests;
}

// Starts a fetch; rimguard_cloud_answer(id, status, body, size, etag, error) follows. `condition`
// is 0 for none, 1 for If-Match: etag, 2 for If-None-Match: *.
EM_JS(
    void, web_fetch,
    (int id, const char* method, const char* url, const char* body, int body_size, const char* token,
     int condition, const char* etag, int timeout_ms, int reply_max),
    {
        var headers = {'Content-Type' : 'application/json'};
        var t = UTF8ToString(token);
        if (t) headers['Authorization'] = 'Bearer ' + t;
        if (condition == 1) headers['If-Match'] = UTF8ToString(etag);
        if (condition == 2) headers['If-None-Match'] = '*';
        var init = {method : UTF8ToString(method), headers : headers, redirect : 'error', cache : 'no-store'};
        if (body_size >= 0) init.body = HEAPU8.slice(body, body + body_size);
        var controller = typeof AbortController == 'function' ? new AbortController() : null;
        if (controller) init.signal = controller.signal;
        var timer = setTimeout(
            function() {
                if (controller) controller.abort();
            },
            timeout_ms);
        var answer = function(status, bytes, tag, error) {
            clearTimeout(timer);
            var n = bytes ? bytes.length : 0;
            var ptr = n ? _malloc(n) : 0;
            if (n) HEAPU8.set(bytes, ptr);
            var g = stringToNewUTF8(tag && tag.length < 200 ? tag : "");
            var e = stringToNewUTF8(error || "");
            Module['_rimguard_cloud_answer'](id, status, ptr, n, g, e);
            if (ptr) _free(ptr);
            _free(g);
            _free(e);
        };
        fetch(UTF8ToString(url), init)
            .then(function(r) {
                return r.arrayBuffer().then(function(b) {
                    if (b.byteLength > reply_max)
                        return answer(r.status, null, "",
                                      'the answer was larger than ' + reply_max + ' bytes');
                    answer(r.status, new Uint8Array(b), r.headers.get('ETag'), "");
                });
            })
            .catch(function(e) {
                var why = controller && controller.signal.aborted ? 'the request timed out'
                                                                  : 'the request failed: ' + e;
                answer(0, null, "", why);
            });
    });

class FetchCloud final : public CloudDatabase {
  public:
    explicit FetchCloud(CloudConfig config) : config_(std::move(config)) {}
    ~FetchCloud() override {
        for (auto& [id, p] : pending())
            if (p.owner == this) p.owner = nullptr;  // its answer is dropped when it comes
    }

    void put(const std::string& path, std::string json, CloudDone done) override {
        send("PUT", path, &json, 0, {}, std::move(done));
    }
    void put_if(const std::string& path, std::string json, const std::string& etag, CloudDone done) override {
        const bool tag_ok = !etag.empty() && etag.find_first_of("\r\n") == std::string::npos;
        send("PUT", path, &json, tag_ok ? 1 : 2, etag, std::move(done));
    }
    void get(const std::string& path, CloudDone done) override {
        send("GET", path, nullptr, 0, {}, std::move(done));
    }

  private:
    void send(const char* method, const std::string& path, const std::string* body, int condition,
              const std::string& etag, CloudDone done) {
        std::vector<std::string> segments;
        if (!split_cloud_path(path, segments)) {
            CloudReply reply;
            reply.error = "refused a record path outside the tree form";
            if (done) done(reply);
            return;
        }
        static int next_id = 0;
        const int id = ++next_id;
        pending()[id] = Pending{this, std::move(done)};
        const std::string url = config_.address + "/" + path + ".json";
        web_fetch(id, method, url.c_str(), body ? body->data() : nullptr,
                  body ? static_cast<int>(body->size()) : -1, config_.token.c_str(), condition, etag.c_str(),
                  static_cast<int>(config_.request_timeout_ms), static_cast<int>(config_.reply_max));
    }

    CloudConfig config_;
};

}  // namespace

std::unique_ptr<CloudDatabase> make_http_cloud(const CloudConfig& config, std::string& error) {
    CloudConfig c = config;
    if (!normalise_cloud_address(c.address, error)) return nullptr;
    return std::make_unique<FetchCloud>(std::move(c));
}

}  // namespace platform

extern "C" EMSCRIPTEN_KEEPALIVE void rimguard_cloud_answer(int id, int status, const char* body, int size,
                                                           const char* etag, const char* error) {
    auto& requests = platform::pending();
    auto it = requests.find(id);
    if (it == requests.end()) return;
    platform::Pending p = std::move(it->second);
    requests.erase(it);
    if (!p.owner || !p.done) return;
    platform::CloudReply reply;
    reply.status = status;
    if (error && *error) {
        reply.error = error;
    } else if (status < 200 || status >= 300) {
        reply.error = "the server answered " + std::to_string(status);
        if (reply.refused()) {
            reply.body.assign(body ? body : "", body ? static_cast<size_t>(size) : 0);
            reply.etag = etag ? etag : "";
        }
    } else {
        reply.ok = true;
        reply.body.assign(body ? body : "", body ? static_cast<size_t>(size) : 0);
        reply.etag = etag ? etag : "";
    }
    p.done(reply);
}
