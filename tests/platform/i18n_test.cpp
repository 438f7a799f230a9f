// The translation of the texts: the built English catalogue looked up (whole texts, placeholders,
// plural forms, the Korean fallback), damaged catalogues refused without a crash, plural rules
// of other languages, and the language an `auto` setting picks from the environment.
#include "platform/i18n.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

// A catalogue that cannot be opened comes back as an empty string; the size check in the damage
// test then stops that test before it cuts or patches anything.
std::string built_catalogue() {
    std::ifstream in(std::string(RIMGUARD_LOCALE_DIR) + "/en/LC_MESSAGES/rimguard.mo", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Switches to a language for one test and back to Korean after it.
struct InLanguage {
    // The folder list has to be set before the language, because the catalogue is looked for
    // there. A refused switch fails the test with the reason and leaves ok false.
    explicit InLanguage(const std::string& code) {
        platform::set_locale_dirs({RIMGUARD_LOCALE_DIR});
        std::string error;
        ok = platform::set_language(code, &error);
        EXPECT_TRUE(ok) << error;
    }
    // The language is shared by the whole process. Switching back in the destructor also covers a
    // test that leaves early, and the other tests count on Korean.
    ~InLanguage() { platform::set_language("ko"); }
    bool ok = false;
};

}  // namespace

TEST(I18n, english_texts_come_from_the_built_catalogue_and_a_missing_one_stays_korean) {
    {
        // The inner block ends the guard's life, so the checks after it see Korean again.
        InLanguage en("en");
        EXPECT_EQ(platform::current_language(), "en");
        EXPECT_EQ(platform::tr("확인"), "OK");
        EXPECT_EQ(platform::trf("유물 경험치 +{exp} 획득!", {{"exp", 30}}), "Relic EXP +30!");
        EXPECT_EQ(platform::trn("클리어 {n}회", 1), "1 clear");
        EXPECT_EQ(platform::trn("클리어 {n}회", 3), "3 clears");
        // Zero takes the plural form in English: the rule n != 1 gives form 1 for 0 just as for 3.
        EXPECT_EQ(platform::trn("클리어 {n}회", 0), "0 clears");
        EXPECT_EQ(platform::tr("카탈로그에 없는 글"), "카탈로그에 없는 글");
        EXPECT_EQ(platform::trf("없는 글 {n}", {{"n", 2}}), "없는 글 2");
        // In a gettext catalogue the empty text is the key of the header entry, so a plain lookup
        // would return the header instead of nothing.
        EXPECT_EQ(platform::tr(""), "");
    }
    EXPECT_EQ(platform::current_language(), "ko");
    EXPECT_EQ(platform::tr("확인"), "확인");
    EXPECT_EQ(platform::trn("클리어 {n}회", 3), "클리어 3회");
    EXPECT_EQ(platform::trf("(난이도 : {mode} - 몬스터 체력 {hp}%)", {{"mode", "아이언"}, {"hp", 150}}),
              "(난이도 : 아이언 - 몬스터 체력 150%)");
}

TEST(I18n, a_language_without_a_catalogue_is_refused_and_the_language_stays) {
    platform::set_locale_dirs({RIMGUARD_LOCALE_DIR});
    std::string error;
    EXPECT_FALSE(platform::set_language("xx", &error));
    EXPECT_NE(error.find("'xx'"), std::string::npos) << error;
    EXPECT_EQ(platform::current_language(), "ko");
    const std::vector<std::string> have = platform::available_languages();
    ASSERT_GE(have.size(), 2u);
    EXPECT_EQ(have[0], "ko");
    EXPECT_NE(std::find(have.begin(), have.end(), "en"), have.end());
}

// A .mo header is 28 bytes long, so the cuts at 27 and 28 fall just inside it and just before the
// tables.
TEST(I18n, damaged_catalogues_are_refused_or_read_without_reaching_outside_the_file) {
    const std::string good = built_catalogue();
    ASSERT_GT(good.size(), 1000u);
    platform::Catalogue c;
    std::string error;
    ASSERT_TRUE(platform::parse_catalogue(good, c, error)) << error;
    EXPECT_EQ(c.language, "en");
    EXPECT_EQ(c.plural_count, 2);

    // Every cut of the file: the tables or a text run past the end.
    for (size_t cut :
         {size_t{0}, size_t{3}, size_t{27}, size_t{28}, size_t{100}, good.size() / 2, good.size() - 1})
        EXPECT_FALSE(platform::parse_catalogue(good.substr(0, cut), c, error)) << cut;
    std::string wrong = good;
    // Changing the first byte spoils the magic number that marks a catalogue.
    wrong[0] ^= 0x55;
    EXPECT_FALSE(platform::parse_catalogue(wrong, c, error));
    // A message count or a string offset of the largest value.
    for (size_t at : {size_t{8}, size_t{12}, size_t{16}, size_t{28 + 4}}) {
        // Bytes 8, 12 and 16 start the message count and the offsets of the two tables; 28 + 4 is
        // the first text's offset when its table follows the header. Four 0xff bytes make
        // 4294967295 in either byte order.
        std::string bad = good;
        for (int i = 0; i < 4; ++i) bad[at + i] = '\xff';
        EXPECT_FALSE(platform::parse_catalogue(bad, c, error)) << at;
    }
    // Random bytes in the strings' area keep the file readable or make it no catalogue.
    std::string noisy = good;
    for (size_t i = good.size() / 3; i < good.size(); i += 37) noisy[i] = static_cast<char>(i * 7);
    // The result is left unchecked because both answers are allowed; the call just has to return.
    // The noise depends on i alone, so a failure can be repeated.
    platform::parse_catalogue(noisy, c, error);
}

// Worked through the Russian rule: 21 ends in 1 and 21 % 100 is not 11, so form 0; 11 fails that
// test and its last digit is below 2, so form 2.
TEST(I18n, plural_rules_of_other_languages_pick_their_forms) {
    struct Case {
        const char* rule;
        std::map<long long, long long> forms;  // n -> form index
    };
    const Case cases[] = {
        {"n != 1", {{0, 1}, {1, 0}, {2, 1}}},
        {"0", {{0, 0}, {1, 0}, {7, 0}}},        // Korean, Japanese: one form
        {"(n > 1)", {{0, 0}, {1, 0}, {2, 1}}},  // French
        {"(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)",
         {{1, 0}, {11, 2}, {21, 0}, {3, 1}, {13, 2}, {24, 1}, {5, 2}, {100, 2}}},  // Russian
        {"(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<12 || n%100>14) ? 1 : 2)",
         {{1, 0}, {2, 1}, {12, 2}, {22, 1}, {5, 2}}},  // Polish
        {"n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5",
         {{0, 0}, {1, 1}, {2, 2}, {5, 3}, {11, 4}, {102, 5}}},  // Arabic
    };
    for (const Case& c : cases) {
        for (auto [n, form] : c.forms) {
            // No form has index -1, so a call that reports success without writing v is caught.
            long long v = -1;
            ASSERT_TRUE(platform::eval_plural_rule(c.rule, n, v)) << c.rule;
            EXPECT_EQ(v, form) << c.rule << " n=" << n;
        }
    }
    long long v = 0;
    for (const char* broken : {"", "n +", "(n", "n ? 1", "n % 0", "x", "n == 1)"})
        EXPECT_FALSE(platform::eval_plural_rule(broken, 3, v)) << broken;
    // The brackets balance here; the rule is refused for its nesting depth.
    EXPECT_FALSE(platform::eval_plural_rule(std::string(200, '(') + "n" + std::string(200, ')'), 1, v));
}

TEST(I18n, auto_takes_the_first_language_of_the_environment_we_have_else_korean) {
    // Static storage lets the lambda below use the map without capturing it.
    static std::map<std::string, std::string> env;
    const auto read = [](const char* name) -> const char* {
        auto it = env.find(name);
        // Unset gives null and set-but-empty gives "", as getenv does; the row with an empty
        // LANGUAGE depends on the difference.
        return it == env.end() ? nullptr : it->second.c_str();
    };
    struct Case {
        std::map<std::string, std::string> env;
        std::string setting, expected;
    };
    const std::vector<std::string> have = {"ko", "en"};
    // LC_ALL goes before LC_MESSAGES, and that before LANG. In the row with an empty LANGUAGE,
    // fr_FR has no catalogue here, so the search goes on to LANG and finds en.
    const Case cases[] = {
        {{}, "auto", "ko"},
        {{{"LANG", "en_US.UTF-8"}}, "auto", "en"},
        {{{"LANG", "C.UTF-8"}}, "auto", "ko"},
        {{{"LANG", "ko_KR.UTF-8"}, {"LC_MESSAGES", "en_GB"}}, "auto", "en"},
        {{{"LC_ALL", "ko_KR.UTF-8"}, {"LC_MESSAGES", "en_GB"}}, "auto", "ko"},
        {{{"LANGUAGE", "fr:de:en"}, {"LANG", "ko_KR.UTF-8"}}, "auto", "en"},
        {{{"LANGUAGE", ""}, {"LC_ALL", "fr_FR@euro"}, {"LANG", "en_US"}}, "auto", "en"},
        {{{"LANG", "en_US.UTF-8"}}, "ko", "ko"},
        {{}, "en", "en"},
        {{}, "fr", "ko"},
    };
    for (const Case& c : cases) {
        env = c.env;
        EXPECT_EQ(platform::resolve_language(c.setting, have, read), c.expected) << c.setting;
    }
}
