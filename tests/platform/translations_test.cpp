// The translations as files: every Korean text of the sources is in the template the build
// extracts (a text shown without tr() would stay Korean in every language), every text of the
// template is in each po/LANG.po, and every message there is translated, not fuzzy, and keeps
// its {placeholders} and colour tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "support/hangul.h"

namespace fs = std::filesystem;

using rimguard::tests::has_hangul;

namespace {

// A file that cannot be opened gives an empty string, not an error, so callers see it as a file
// without entries or literals.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The C escapes of a string literal or a PO string, resolved (\n, \t, \", \\).
std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        // Besides n and t, the escaped character stands for itself, which covers \" and \\.
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return out;
}

// One message: id is the msgid text, forms holds one string per msgstr line in file order (several
// for a plural), and line is where the msgid stands, for the failure message.
struct PoEntry {
    std::string id;
    bool plural = false, fuzzy = false;
    std::vector<std::string> forms;
    int line = 0;
};

// The entries of a PO file, header and obsolete entries left out.
std::vector<PoEntry> read_po(const fs::path& path) {
    std::vector<PoEntry> out;
    std::istringstream in(read_file(path));
    PoEntry cur;
    // The string that a following line of bare quoted text continues; null between entries, so
    // stray quoted lines are ignored.
    std::string* target = nullptr;
    bool obsolete = false;
    int n = 0;
    // Ends the current entry. The PO header has an empty msgid, so the id test drops it. target
    // must be cleared along with cur, since it may point into the forms just thrown away.
    auto flush = [&] {
        if (!cur.id.empty() && !obsolete) out.push_back(cur);
        cur = PoEntry{};
        target = nullptr;
        obsolete = false;
    };
    std::string dummy;
    for (std::string line; std::getline(in, line);) {
        ++n;
        // "KEYWORD "TEXT"": the keyword before the first space, the quoted text after it.
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        // The length test makes sure the opening and closing quotes are two different characters:
        // msgid "" has its space at 5 and 8 characters, just 5 + 3. With a single quote after the
        // space, line.back() would be that same quote.
        const bool keyword = space != std::string::npos && line.size() >= space + 3 &&
                             line[space + 1] == '"' && line.back() == '"' &&
                             (key == "msgid" || key == "msgid_plural" || key.rfind("msgstr", 0) == 0);
        if (line.empty()) {
            flush();
        } else if (line.rfind("#~", 0) == 0) {
            // Must come before the general '#' branch, as must the flags line below, or both would
            // be skipped as plain comments.
            obsolete = true;
        } else if (line.rfind("#,", 0) == 0) {
            cur.fuzzy = line.find("fuzzy") != std::string::npos;
        } else if (line[0] == '#') {
            continue;
        } else if (keyword) {
            if (key == "msgid") {
                cur.line = n;
                target = &cur.id;
            } else if (key == "msgid_plural") {
                cur.plural = true;
                // The plural source text is read only to be discarded, but it needs a target of
                // its own so its continuation lines do not end up in the id.
                target = &dummy;
            } else {
                // Each msgstr or msgstr[N] opens a new form. Growing the vector may move the
                // earlier strings, so target is taken again right after.
                cur.forms.emplace_back();
                target = &cur.forms.back();
            }
            *target += unescape(line.substr(space + 2, line.size() - space - 3));
        } else if (line.size() >= 2 && line.front() == '"' && line.back() == '"' && target) {
            *target += unescape(line.substr(1, line.size() - 2));
        }
    }
    // The last entry may have no blank line after it.
    flush();
    return out;
}

// What a translation must keep of its id: the {placeholders} and the colour tags, as a sorted list.
std::vector<std::string> kept_marks(const std::string& text) {
    // For "[FF0000]{name}[-]" the result is "[-]", "[FF0000]", "{name}". Sorting lets a
    // translation change the word order, while the duplicates kept in the list mean a mark used
    // twice must appear twice.
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size(); ++at) {
        const char open = text[at];
        if (open != '{' && open != '[') continue;
        const size_t close = text.find(open == '{' ? '}' : ']', at);
        if (close == std::string::npos) break;
        const std::string inner = text.substr(at + 1, close - at - 1);
        // {user_name} counts; {} and {0} do not, since only lower-case letters and underscores are
        // accepted.
        const bool placeholder = open == '{' && !inner.empty() &&
                                 inner.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string::npos;
        const bool colour =
            open == '[' &&
            (inner == "-" ||
             (inner.size() == 6 && inner.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos));
        // The scan goes on from the next character, not from the closing bracket, so in "[{name}]"
        // the outer pair is passed over and {name} is still found.
        if (placeholder || colour) out.push_back(text.substr(at, close - at + 1));
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct Literal {
    std::string text;
    std::string where;
};

// The string literals of a C++ source outside comments, adjacent ones joined as the compiler
// does. A line marked "(not translated)" in a comment is left out (a language's own name).
std::vector<Literal> korean_literals(const fs::path& file) {
    const std::string src = read_file(file);
    std::vector<Literal> out;
    // last_end is the position just past the closing quote of the previous string literal, npos
    // until there is one.
    size_t i = 0, line = 1, last_end = std::string::npos;
    // The whole source line around a position, so that a marker in a comment after the literal is
    // seen too.
    auto line_of = [&](size_t at) {
        const size_t b = src.rfind('\n', at), e = src.find('\n', at);
        return src.substr(b == std::string::npos ? 0 : b + 1, e == std::string::npos ? e : e - b - 1);
    };
    while (i < src.size()) {
        const char c = src[i];
        if (c == '\n') {
            ++line, ++i;
        } else if (src.compare(i, 2, "//") == 0) {
            // Stops at the newline, not past it, so the next round counts the line. With no
            // newline left, npos is cut down to the end of the source.
            i = std::min(src.find('\n', i), src.size());
        } else if (src.compare(i, 2, "/*") == 0) {
            const size_t e = src.find("*/", i + 2);
            // The jump over a block comment bypasses the newline branch, so its newlines are
            // counted here to keep reported line numbers right.
            line +=
                std::count(src.begin() + i, src.begin() + (e == std::string::npos ? src.size() : e), '\n');
            i = e == std::string::npos ? src.size() : e + 2;
        } else if (c == '\'' || c == '"') {
            // Character literals are walked as well, so that the quote in '"' does not open a
            // string. An escape moves two characters on, so an escaped quote does not close the
            // literal.
            size_t j = i + 1;
            while (j < src.size() && src[j] != c) j += src[j] == '\\' ? 2 : 1;
            if (c == '"') {
                const std::string text = unescape(src.substr(i + 1, j - i - 1));
                // Joined when only spaces, tabs and newlines lie between the last closing quote
                // and this opening one. The joined text keeps the line number of its first piece.
                const bool joined = last_end != std::string::npos &&
                                    src.find_first_not_of(" \t\n", last_end) == i && !out.empty();
                if (joined)
                    out.back().text += text;
                else
                    out.push_back({text, file.string() + ":" + std::to_string(line)});
                if (line_of(i).find("(not translated)") != std::string::npos) out.back().text.clear();
                last_end = j + 1;
            }
            i = j + 1;
        } else {
            ++i;
        }
    }
    // Filtered only at the end: a piece without Korean, such as a lone "\n", may belong to a
    // longer text and must still be there for the next piece to join.
    std::erase_if(out, [](const Literal& l) { return !has_hangul(l.text); });
    return out;
}

const fs::path kSource = RIMGUARD_SOURCE_DIR;

std::vector<fs::path> po_files() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(kSource / "po"))
        if (e.path().extension() == ".po") out.push_back(e.path());
    // Directory order is unspecified; sorting keeps the failures in the same order on each run.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(Translations, every_korean_text_of_the_sources_goes_through_a_translation_call) {
    std::set<std::string> template_ids;
    for (const PoEntry& e : read_po(RIMGUARD_POT_FILE)) template_ids.insert(e.id);
    // Stops here when the template is missing or nearly empty, instead of reporting every Korean
    // text as unwrapped.
    ASSERT_GT(template_ids.size(), 100u) << RIMGUARD_POT_FILE;
    std::vector<fs::path> sources;
    for (const auto& e : fs::recursive_directory_iterator(kSource / "src"))
        if (e.path().extension() == ".cpp" || e.path().extension() == ".h") sources.push_back(e.path());
    std::sort(sources.begin(), sources.end());
    // All misses are gathered into one string, so a single run lists each with its path and line.
    std::string missing;
    for (const fs::path& file : sources)
        for (const Literal& l : korean_literals(file))
            if (!template_ids.count(l.text))
                missing += "\n  " + fs::relative(l.where, kSource).string() + ": \"" + l.text + "\"";
    EXPECT_EQ(missing, "") << "Korean texts outside tr()/trf()/trn()/tr_mark() (src/platform/i18n.h): "
                              "wrap each, build, and translate it in po/*.po (tools/update-po.sh)";
}

TEST(Translations, every_message_of_the_template_is_translated_in_each_language) {
    std::vector<PoEntry> wanted = read_po(RIMGUARD_POT_FILE);
    // Without any PO file the loop below would check nothing and the test would pass.
    ASSERT_FALSE(po_files().empty());
    for (const fs::path& po : po_files()) {
        std::map<std::string, PoEntry> have;
        for (const PoEntry& e : read_po(po)) have[e.id] = e;
        std::string problems;
        // Driven by the template, so a message found only in the PO file is not reported.
        for (const PoEntry& w : wanted) {
            auto it = have.find(w.id);
            if (it == have.end()) {
                problems += "\n  not in the file: \"" + w.id + "\"";
                continue;
            }
            const PoEntry& e = it->second;
            const std::string at = "\n  line " + std::to_string(e.line) + " \"" + e.id + "\": ";
            if (e.fuzzy) problems += at + "marked fuzzy";
            if (e.plural != w.plural) problems += at + "plural forms differ from the template";
            // Every form, plural ones included, is held against the marks of the singular id. An
            // empty form is reported as untranslated only, without a second complaint about lost
            // marks.
            for (const std::string& form : e.forms) {
                if (form.empty())
                    problems += at + "not translated";
                else if (kept_marks(form) != kept_marks(e.id))
                    problems.append(at)
                        .append("\"" + form)
                        .append("\" does not keep the placeholders and colour tags");
            }
        }
        EXPECT_EQ(problems, "") << po.filename().string()
                                << " (tools/update-po.sh brings new texts in; translate each)";
    }
}
