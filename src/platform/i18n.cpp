// The catalogues of the game's languages and the current one.
// - A .mo file is read whole and checked before use: a table or string outside the file, a
//   missing terminator or a wrong magic number makes it no catalogue (a message, the Korean texts).
// - Catalogues once read stay for the program's life, so switching back and forth reads no file.
// - The plural rule of the header is a C expression in n; a rule we cannot read counts as
//   "n != 1", and a form the catalogue lacks falls back to the Korean id.
#include "platform/i18n.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace platform {
namespace {

constexpr const char* kDomain = "rimguard";

struct State {
    std::vector<std::string> dirs;
    std::string language = "ko";
    // Points into `loaded`, whose entries are not removed, so it stays valid when the language
    // changes.
    const Catalogue* catalogue = nullptr;  // null for Korean
    std::map<std::string, std::unique_ptr<Catalogue>> loaded;
};

// Each thread's game has its own language (and catalogues).
State& state() {
    thread_local State s;
    return s;
}

// For example "locale" and "en" give "locale/en/LC_MESSAGES/rimguard.mo".
std::string catalogue_path(const std::string& dir, const std::string& code) {
    return dir + "/" + code + "/LC_MESSAGES/" + kDomain + ".mo";
}

std::string file_of(const std::string& code) {
    // The first folder that has the file wins. The error_code form makes a missing folder a plain
    // "no" instead of an exception.
    for (const std::string& dir : state().dirs) {
        std::error_code ec;
        std::string path = catalogue_path(dir, code);
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return "";
}

// [SECTION] Plural rules: a recursive descent over the C operators a rule may use.
class RuleParser {
  public:
    // Each level calls the next tighter one and computes the value while it reads, so there is no
    // tree. The text is only viewed and must outlive the parser.
    RuleParser(std::string_view text, long long n) : s_(text), n_(n) {}
    bool run(long long& value) {
        value = ternary();
        skip();
        // Text left over fails the rule: "n != 1;" is refused for its semicolon, which is why
        // read_plural_header strips it. Errors only clear ok_, and parsing runs on to its end.
        return ok_ && pos_ == s_.size();
    }

  private:
    std::string_view s_;
    long long n_;
    size_t pos_ = 0;
    bool ok_ = true;
    int depth_ = 0;

    void skip() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n')) ++pos_;
    }
    bool eat(std::string_view op) {
        // Blanks are skipped even when the operator does not match; otherwise the position moves
        // only on a match.
        skip();
        if (s_.substr(pos_, op.size()) != op) return false;
        // "<" is not the start of "<=", "=" of "==", "!" of "!=", "&" of "&&"...
        if (op.size() == 1 && pos_ + 1 < s_.size() && s_[pos_ + 1] == '=' && op != "?" && op != ":")
            return false;
        pos_ += op.size();
        return true;
    }
    long long ternary() {
        // Parentheses and the branches of "?:" both come back here, so this limits their nesting:
        // the 65th level fails the rule.
        if (++depth_ > 64) {
            ok_ = false;
            return 0;
        }
        long long c = logical_or();
        if (eat("?")) {
            // Both branches are read, as the parser must get past their text. A zero divisor in
            // the branch not taken therefore fails the rule as well: "n ? 4 / n : 0" fails for n =
            // 0.
            long long a = ternary();
            if (!eat(":")) ok_ = false;
            // Recursion makes chains group to the right: "n==1 ? 0 : n==2 ? 1 : 2" gives 1 for n =
            // 2.
            long long b = ternary();
            c = c ? a : b;
        }
        --depth_;
        return c;
    }
    long long logical_or() {
        // The call stands left of || in the loop on purpose: with v first, C++ would skip the call
        // once v is true and leave the right operand unread.
        long long v = logical_and();
        while (eat("||")) v = (logical_and() != 0) || v;
        return v;
    }
    long long logical_and() {
        // Same order as in logical_or: a false v must not keep the right operand from being read.
        long long v = equality();
        while (eat("&&")) v = (equality() != 0) && v;
        return v;
    }
    long long equality() {
        // The loop groups to the left and each comparison leaves 0 or 1, as in C.
        long long v = relation();
        while (true) {
            if (eat("=="))
                v = v == relation();
            else if (eat("!="))
                v = v != relation();
            else
                return v;
        }
    }
    long long relation() {
        // A chain compares the earlier result: "3 > 2 > 1" is 1 > 1, so 0.
        long long v = additive();
        while (true) {
            if (eat("<="))
                v = v <= additive();
            else if (eat(">="))
                v = v >= additive();
            else if (eat("<"))
                v = v < additive();
            else if (eat(">"))
                v = v > additive();
            else
                return v;
        }
    }
    long long additive() {
        long long v = multiplicative();
        while (true) {
            if (eat("+"))
                v += multiplicative();
            else if (eat("-"))
                v -= multiplicative();
            else
                return v;
        }
    }
    long long multiplicative() {
        long long v = unary();
        while (true) {
            // "%" and "/" share the path below because both need the check for a zero divisor.
            bool mod = eat("%");
            if (!mod && !eat("/")) {
                if (!eat("*")) return v;
                v *= unary();
                continue;
            }
            long long d = unary();
            // Dividing would be undefined, so the rule counts as unreadable for this n and
            // plural_index falls back.
            if (d == 0) {
                ok_ = false;
                return 0;
            }
            v = mod ? v % d : v / d;
        }
    }
    long long unary() {
        // Calls itself, so "!!n" turns any non-zero n into 1.
        if (eat("!")) return !unary();
        return primary();
    }
    long long primary() {
        skip();
        if (eat("(")) {
            long long v = ternary();
            if (!eat(")")) ok_ = false;
            return v;
        }
        if (pos_ < s_.size() && s_[pos_] == 'n') {
            ++pos_;
            return n_;
        }
        if (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            // Reading stops once v reaches 1,000,000,000. Digits left over match no operator, so
            // an eleven-digit number such as 12345678901 fails the rule.
            long long v = 0;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9' && v < 1'000'000'000)
                v = v * 10 + (s_[pos_++] - '0');
            return v;
        }
        // Anything else, the end of the text included, is no operand.
        ok_ = false;
        return 0;
    }
};

// "Plural-Forms: nplurals=2; plural=(n != 1);" of the catalogue's header.
void read_plural_header(const std::string& header, Catalogue& out) {
    size_t at = header.find("Plural-Forms:");
    // Here and at the other early returns the catalogue keeps its default count and rule.
    if (at == std::string::npos) return;
    std::string line = header.substr(at, header.find('\n', at) - at);
    size_t np = line.find("nplurals=");
    // The search starts after "nplurals=" (9 characters), so the rule is found only when it
    // follows the count.
    size_t pl = line.find("plural=", np == std::string::npos ? 0 : np + 9);
    if (np == std::string::npos || pl == std::string::npos) return;
    // atoi stops at the first character that is no digit: "2; plural=..." gives 2.
    int count = std::atoi(line.c_str() + np + 9);
    std::string rule = line.substr(pl + 7);
    while (!rule.empty() && (rule.back() == ';' || rule.back() == ' ' || rule.back() == '\r'))
        rule.pop_back();
    long long probe = 0;
    // A trial with n = 1 rejects a rule that cannot be parsed. Count and rule are stored together
    // or not at all, and a stored count is 1 to 16.
    if (count < 1 || count > 16 || !eval_plural_rule(rule, 1, probe)) return;
    out.plural_count = count;
    out.plural_rule = rule;
}

uint32_t read_u32(std::string_view b, size_t at, bool swapped) {
    uint32_t v;
    // memcpy because the offset need not be aligned. There is no bounds check here: the caller
    // must know that four bytes lie at `at`.
    std::memcpy(&v, b.data() + at, 4);
    if (swapped) v = __builtin_bswap32(v);
    return v;
}

}  // namespace

// [SECTION] Texts
std::string fill_placeholders(std::string text, std::initializer_list<TextArg> args) {
    for (const TextArg& a : args) {
        const std::string key = std::string("{") + a.name + "}";
        // The search goes on behind the inserted value, so a value holding its own placeholder
        // cannot loop forever. Later arguments do see earlier values: "{a}" with a = "{b}" and b =
        // "x" ends as "x".
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + a.value.size())) {
            text.replace(at, key.size(), a.value);
        }
    }
    return text;
}

std::string tr(std::string_view id) {
    const Catalogue* c = state().catalogue;
    // Without a catalogue the id is itself the Korean text.
    if (!c || id.empty()) return std::string(id);
    const std::vector<std::string>* forms = c->find(id);
    // front() needs at least one form, which parse_catalogue provides; an empty form means
    // untranslated and gives the id.
    return forms && !forms->front().empty() ? forms->front() : std::string(id);
}

std::string trf(std::string_view id, std::initializer_list<TextArg> args) {
    return fill_placeholders(tr(id), args);
}

std::string trn(std::string_view id, long long n, std::initializer_list<TextArg> args) {
    std::string text(id);
    if (const Catalogue* c = state().catalogue) {
        if (const std::vector<std::string>* forms = c->find(id)) {
            // With the rule "n != 1", n = 1 picks form 0 and n = 5 form 1. The entry may hold
            // fewer forms than the header promises, hence the size check below.
            size_t i = static_cast<size_t>(std::clamp(c->plural_index(n), 0, c->plural_count - 1));
            if (i < forms->size() && !(*forms)[i].empty()) text = (*forms)[i];
        }
    }
    // n goes in first, so an argument also named "n" finds nothing left to replace in the text.
    std::string with_n = fill_placeholders(std::move(text), {{"n", n}});
    return fill_placeholders(std::move(with_n), args);
}

// [SECTION] Catalogues
const std::vector<std::string>* Catalogue::find(std::string_view id) const {
    // Binary search, right only while messages are sorted by id as parse_catalogue leaves them.
    // The pointer is valid as long as the catalogue is unchanged.
    auto it = std::lower_bound(messages.begin(), messages.end(), id,
                               [](const auto& m, std::string_view key) { return m.first < key; });
    return it != messages.end() && it->first == id ? &it->second : nullptr;
}

int Catalogue::plural_index(long long n) const {
    long long v = 0;
    if (!eval_plural_rule(plural_rule, n, v)) v = n != 1;
    // A rule may yield more than the count allows: 3 with two forms becomes 1.
    return static_cast<int>(std::clamp<long long>(v, 0, plural_count - 1));
}

bool eval_plural_rule(std::string_view rule, long long n, long long& value) {
    // `value` is written even when the result is false, so callers must test the result before
    // using it.
    return RuleParser(rule, n).run(value);
}

bool parse_catalogue(std::string_view b, Catalogue& out, std::string& error) {
    out = Catalogue{};
    // The format's header is seven 32-bit words; this check covers the fixed reads below.
    if (b.size() < 28) {
        error = "too short for a catalogue";
        return false;
    }
    uint32_t magic = read_u32(b, 0, false);
    // The magic number read backwards means the file has the other byte order, so every later
    // number is swapped.
    bool swapped = magic == 0xde120495u;
    if (!swapped && magic != 0x950412deu) {
        error = "not a compiled catalogue (wrong magic number)";
        return false;
    }
    // The upper 16 bits hold the major revision; minor ones do not matter here.
    if ((read_u32(b, 4, swapped) >> 16) > 1) {
        error = "a catalogue revision this reader does not know";
        return false;
    }
    // Kept in 64 bits so the bounds check cannot wrap: a count of 0x20000000 times 8 would be 0 in
    // 32 bits.
    const uint64_t count = read_u32(b, 8, swapped);
    const uint64_t ids_at = read_u32(b, 12, swapped), texts_at = read_u32(b, 16, swapped);
    if (ids_at + count * 8 > b.size() || texts_at + count * 8 > b.size()) {
        error = "its tables run past the end of the file";
        return false;
    }
    auto string_at = [&](uint64_t table, uint64_t i, std::string_view& s) {
        // A table entry is 8 bytes: the length, then the offset of the string.
        uint64_t len = read_u32(b, table + i * 8, swapped), at = read_u32(b, table + i * 8 + 4, swapped);
        // The terminator must lie inside too: in a file of 100 bytes, offset 90 with length 9 can
        // pass, length 10 cannot.
        if (at + len >= b.size() || b[at + len] != '\0') return false;
        s = b.substr(at, len);
        return true;
    };
    std::string header;
    for (uint64_t i = 0; i < count; ++i) {
        std::string_view id, text;
        if (!string_at(ids_at, i, id) || !string_at(texts_at, i, text)) {
            error = "message " + std::to_string(i) + " lies outside the file";
            // Messages read so far are thrown away, so a failed parse leaves no half catalogue.
            out = Catalogue{};
            return false;
        }
        std::string key(id.substr(0, id.find('\0')));  // a plural entry: "one\0many"
        // The entry with the empty id is the header; it is kept out of the messages.
        if (key.empty()) {
            header = std::string(text);
            continue;
        }
        std::vector<std::string> forms;
        // Splits at zero bytes: "file\0files" gives two forms. Even an empty text gives one,
        // empty, form.
        for (size_t start = 0;;) {
            size_t end = text.find('\0', start);
            forms.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        out.messages.emplace_back(std::move(key), std::move(forms));
    }
    // Catalogue::find depends on this order.
    std::sort(out.messages.begin(), out.messages.end(),
              [](const auto& a, const auto& c) { return a.first < c.first; });
    read_plural_header(header, out);
    if (size_t at = header.find("Language: "); at != std::string::npos)
        out.language = header.substr(at + 10, header.find('\n', at) - at - 10);
    return true;
}

// [SECTION] Choosing the language
void set_locale_dirs(std::vector<std::string> dirs) {
    // Catalogues already loaded are kept, so new folders matter only for languages not yet read on
    // this thread.
    state().dirs = std::move(dirs);
}

const std::vector<std::string>& locale_dirs() {
    return state().dirs;
}

std::vector<std::string> available_languages() {
    std::vector<std::string> out{"ko"};
    for (const std::string& dir : state().dirs) {
        std::error_code ec;
        // With the error_code a folder that cannot be opened gives an empty walk.
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            std::string code = entry.path().filename().string();
            // A language found in several folders is listed once.
            if (code == "ko" || std::find(out.begin(), out.end(), code) != out.end()) continue;
            if (std::filesystem::is_regular_file(catalogue_path(dir, code), ec)) out.push_back(code);
        }
    }
    // "ko" keeps its place at the front; only the rest is sorted.
    std::sort(out.begin() + 1, out.end());
    return out;
}

bool set_language(const std::string& code, std::string* error) {
    State& s = state();
    if (code == "ko") {
        s.language = code;
        s.catalogue = nullptr;
        return true;
    }
    auto it = s.loaded.find(code);
    // Failures are not stored, so a later call looks for the file again.
    if (it == s.loaded.end()) {
        std::string path = file_of(code), why;
        auto c = std::make_unique<Catalogue>();
        if (path.empty()) {
            why = "no catalogue " + std::string(kDomain) + ".mo for '" + code + "' in the locale folders";
        } else {
            std::ifstream in(path, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            if (!in || !parse_catalogue(bytes.str(), *c, why))
                why = path + ": " + (why.empty() ? "cannot be read" : why);
        }
        // A non-empty `why` is the failure mark. Returning here leaves the current language and
        // catalogue as they were.
        if (!why.empty()) {
            if (error) *error = why;
            return false;
        }
        it = s.loaded.emplace(code, std::move(c)).first;
    }
    s.language = code;
    s.catalogue = it->second.get();
    return true;
}

const std::string& current_language() {
    return state().language;
}

std::string language_name(const std::string& code) {
    // Each in its own language, whatever the current one is.
    static const std::map<std::string, std::string> names = {
        {"ko", "한국어"},  // (not translated)
        {"en", "English"}, {"ja", "日本語"},   {"zh", "中文"},
        {"de", "Deutsch"}, {"fr", "Français"}, {"es", "Español"},
    };
    auto it = names.find(code);
    // An unlisted code serves as its own name.
    return it != names.end() ? it->second : code;
}

std::string resolve_language(const std::string& setting, const std::vector<std::string>& available,
                             const char* (*env)(const char*)) {
    auto have = [&](const std::string& code) {
        return std::find(available.begin(), available.end(), code) != available.end();
    };
    // A fixed choice that is not available gives Korean without asking the environment.
    if (setting != "auto") return have(setting) ? setting : "ko";
    if (!env) env = [](const char* name) -> const char* { return std::getenv(name); };
    // A locale name "en_GB.UTF-8@euro": the whole language and territory, then the language alone.
    auto match = [&](std::string name) -> std::string {
        name = name.substr(0, name.find_first_of(".@"));
        // These names stand for no language, so the search moves on.
        if (name.empty() || name == "C" || name == "POSIX") return "";
        if (have(name)) return name;
        std::string lang = name.substr(0, name.find('_'));
        return have(lang) ? lang : "";
    };
    // A variable that is set but matches nothing does not end the search; the next one is tried.
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = env(var);
        if (!value || !*value) continue;
        std::string list = value;
        // Parts are tried from left to right: "pt_BR:en" gives "en" when only "ko" and "en" are
        // available.
        for (size_t start = 0; start <= list.size();) {
            // min turns "no colon" into the end of the list, so the last part sets start past the
            // size and ends the loop.
            size_t end = std::min(list.find(':', start), list.size());
            if (std::string code = match(list.substr(start, end - start)); !code.empty()) return code;
            start = end + 1;
        }
    }
    return "ko";
}

}  // namespace platform
