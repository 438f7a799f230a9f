// The translation of every text a player reads. The Korean text, exactly as the game shows it, is
// the message id; the catalogue of the chosen language (po/LANG.po compiled into
// LOCALE_DIR/LANG/LC_MESSAGES/rimguard.mo) gives its translation, and a text it lacks stays Korean.
// - tr("...") for a whole text; trf("... {name} ...", {{"name", value}}) for a text built from
//   parts, so a translation can put the parts where its language needs them; trn("... {n} ...", n)
//   where a number is counted (plural forms of the catalogue, `{n}` the number).
// - tr_mark("...") only marks a text for the template where a table holds it; tr() of the stored
//   text translates it where it is shown.
// - xgettext finds the texts by these names (--keyword=tr --keyword=trf --keyword=tr_mark
//   --keyword=trn:1,1), so call them by name; a text in a variable is found through tr_mark.
// - The catalogues are read by our own reader of the .mo format (no locale of the C library is
//   needed, and the web build reads them the same way).
#pragma once

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/number_text.h"

namespace platform {

// One placeholder of a text: `{name}` in the message is replaced by `value`.
struct TextArg {
    const char* name;
    std::string value;
    TextArg(const char* n, const char* v) : name(n), value(v) {}
    TextArg(const char* n, std::string v) : name(n), value(std::move(v)) {}
    // A number with its thousands separators, "1,234".
    template <std::integral T>
    TextArg(const char* n, T v) : name(n), value(grouped(static_cast<long long>(v))) {}
};

// The text in the current language (the id itself when the catalogue has none).
std::string tr(std::string_view id);
// The same with its placeholders filled in.
std::string trf(std::string_view id, std::initializer_list<TextArg> args);
// The plural form for `n` of the current language, `{n}` replaced by n and the other placeholders
// by `args`.
std::string trn(std::string_view id, long long n, std::initializer_list<TextArg> args = {});
// Marks a text for the template without translating it (tables of texts; see above).
constexpr const char* tr_mark(const char* id) {
    return id;
}
// `{name}` replaced by each arg's value in `text` (what trf does after the lookup).
std::string fill_placeholders(std::string text, std::initializer_list<TextArg> args);

// [SECTION] Choosing the language
// The folders and the language are those of this thread's game: each thread that plays one chooses.
// The folders holding LANG/LC_MESSAGES/rimguard.mo, in the order they are searched.
void set_locale_dirs(std::vector<std::string> dirs);
const std::vector<std::string>& locale_dirs();
// "ko" (the game's own texts), then every language with a catalogue in the locale folders.
std::vector<std::string> available_languages();
// Switches to `code` ("ko" or a language of available_languages()); false, with `error` set and
// the language unchanged, when there is no usable catalogue for it.
bool set_language(const std::string& code, std::string* error = nullptr);
const std::string& current_language();
// The language's own name for the language button ("한국어", "English"), else its code.
std::string language_name(const std::string& code);
// What the settings file's `language` value asks for: "ko", a language we have, or "auto"
// (the first of $LANGUAGE, $LC_ALL, $LC_MESSAGES, $LANG we have, else "ko"). `env` reads a
// variable (std::getenv by default); `available` are the languages to pick from.
std::string resolve_language(const std::string& setting, const std::vector<std::string>& available,
                             const char* (*env)(const char*) = nullptr);

// [SECTION] The catalogue reader
struct Catalogue {
    std::string language;
    // Message id (the singular id of a plural entry) to its forms: one, or one a plural form.
    std::vector<std::pair<std::string, std::vector<std::string>>> messages;  // sorted by id
    int plural_count = 2;
    std::string plural_rule = "n != 1";
    const std::vector<std::string>* find(std::string_view id) const;
    // The index of the plural form for `n` by the catalogue's rule.
    int plural_index(long long n) const;
};
// Reads a compiled catalogue; false with `error` for a file that is not one (never a crash).
bool parse_catalogue(std::string_view bytes, Catalogue& out, std::string& error);
// The value of a C plural rule expression ("n%10==1 && n%100!=11 ? 0 : 1") for `n`; false for a
// rule it cannot read.
bool eval_plural_rule(std::string_view rule, long long n, long long& value);

}  // namespace platform

// The game folders call the texts' functions by their short names.
namespace rimguard {
using platform::tr;
using platform::tr_mark;
using platform::trf;
using platform::trn;
}  // namespace rimguard
namespace app {
using platform::tr;
using platform::tr_mark;
using platform::trf;
using platform::trn;
}  // namespace app
