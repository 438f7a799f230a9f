// The profile store: the typed contract shared by the memory and SQLite stores, durability of the
// SQLite file, and what happens to files that are not healthy Rimguard profiles: they are kept
// aside, never lost, and the game starts on a fresh profile or, failing that, in memory.
#include "platform/profile_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/context.h"
#include "platform/write_protected.h"

namespace fs = std::filesystem;
using platform::OpenedProfile;
using platform::ProfileStore;

namespace {

// A fresh folder per test, removed afterwards.
struct TempDir {
    // The guard owns this folder and deletes it with whatever the test left inside.
    fs::path path;
    TempDir() {
        // mkdtemp replaces the X characters in place, so it needs a writable string of its own and
        // not a temporary's constant text.
        std::string tmpl = (fs::temp_directory_path() / "rimguard-profile-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        // With an error code, a folder that cannot be removed does not throw out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Builds the path and creates nothing, so a name may point into folders that do not exist yet.
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// Takes the bytes as they are, for comparing a file before and after. A file that cannot be opened
// reads as an empty string.
std::string read_file(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces what was there. The stream is a temporary, so the file is flushed and closed when the
// statement ends and the next call can open it.
void write_file(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// One integer from the file through a connection of its own, -1 when there is no row.
int query_int(const std::string& path, const std::string& sql) {
    // The result stays -1 as well when the file cannot be opened or the statement does not
    // compile, so a check for -1 means "nothing readable there".
    sqlite3* db = nullptr;
    int out = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    // Runs after a failed open too, since SQLite normally hands out a handle even then and it has
    // to be released.
    sqlite3_close(db);
    return out;
}

// Creates the database when the file is missing, and runs several statements separated by
// semicolons. A failed ASSERT leaves this helper but not the test that called it.
void run_sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// [SECTION] the contract, for both stores

struct StoreKind {
    // Becomes the last part of the test's name, so it has to keep to letters, digits and
    // underscores.
    const char* name;
    // Gets the test's own folder; the memory store has no use for it, the SQLite one puts its file
    // there.
    std::function<std::unique_ptr<ProfileStore>(const TempDir&)> make;
};
// Test lists show the store's name, not its bytes.
void PrintTo(const StoreKind& k, std::ostream* os) {
    *os << k.name;
}

// Tests written against this fixture run once per store kind, each time with a new folder and a
// new store.
struct ProfileStoreContract : ::testing::TestWithParam<StoreKind> {
    TempDir dir;
    // Declared after dir on purpose: the folder exists when the store is made, and the store is
    // destroyed, closing its file, before the folder is removed.
    std::unique_ptr<ProfileStore> s = GetParam().make(dir);
};

}  // namespace

TEST_P(ProfileStoreContract, keeps_integers_floats_and_texts) {
    s->set_int("USER_LEVEL", 41);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int as a
    // literal.
    s->set_int("NEGATIVE", -2147483647 - 1);
    s->set_float("_ANGLE", 0.1f);
    s->set_float("BIG", 3.4e38f);
    s->set_string("_MISSION_NOTICE_0", "[FFC60B]불꽃[-] 타워 3개");
    s->set_string("EMPTY", "");
    EXPECT_EQ(s->get_int("USER_LEVEL"), 41);
    EXPECT_EQ(s->get_int("NEGATIVE"), -2147483647 - 1);
    // The comparison is exact: a float widened to SQLite's 8-byte REAL and narrowed again comes
    // back as the same value.
    EXPECT_EQ(s->get_float("_ANGLE"), 0.1f);
    EXPECT_EQ(s->get_float("BIG"), 3.4e38f);
    EXPECT_EQ(s->get_string("_MISSION_NOTICE_0"), "[FFC60B]불꽃[-] 타워 3개");
    EXPECT_TRUE(s->has_key("EMPTY"));
    // An empty text is a stored value like others, so it wins over the fallback.
    EXPECT_EQ(s->get_string("EMPTY", "fallback"), "");
}

TEST_P(ProfileStoreContract, reading_as_another_type_or_a_missing_key_gives_the_fallback) {
    s->set_int("I", 7);
    s->set_float("F", 1.5f);
    s->set_string("S", "12");
    // The store does not convert between types. The integer 7 read as a float gives -1, and the
    // text "12" read as an integer gives -1 and not 12.
    EXPECT_EQ(s->get_float("I", -1), -1);
    EXPECT_EQ(s->get_string("I", "x"), "x");
    EXPECT_EQ(s->get_int("F", -1), -1);
    EXPECT_EQ(s->get_int("S", -1), -1);
    EXPECT_EQ(s->get_float("S", -1), -1);
    EXPECT_EQ(s->get_int("MISSING", 9), 9);
    EXPECT_FALSE(s->has_key("MISSING"));
    // A set replaces the value and its type.
    s->set_string("I", "now text");
    // One key holds one value in one type: after the text is set, the old 7 can no longer be read
    // as an integer.
    EXPECT_EQ(s->get_int("I", -1), -1);
    EXPECT_EQ(s->get_string("I"), "now text");
}

TEST_P(ProfileStoreContract, delete_removes_only_that_key) {
    s->set_int("A", 1);
    s->set_int("B", 2);
    s->delete_key("A");
    // Deleting a key that is not there must do nothing and leave B alone.
    s->delete_key("NEVER_THERE");
    EXPECT_FALSE(s->has_key("A"));
    EXPECT_EQ(s->get_int("A", -1), -1);
    EXPECT_EQ(s->get_int("B"), 2);
}

TEST_P(ProfileStoreContract, keys_with_quotes_and_sql_are_plain_keys) {
    // Quotes and SQL would break a statement pasted together from text, while % and _ are
    // wildcards to LIKE. The empty key and the one with a line break are ordinary keys as well.
    const std::string keys[] = {"it's",  "\"quoted\"", "x'); DROP TABLE profile; --", "%", "_", "",
                                "키 값", "a\nb"};
    int i = 0;
    // The keys get 1 to 8 in order and the second loop counts the same way, so two keys that fell
    // together would show as a wrong number.
    for (const std::string& k : keys) s->set_int(k, ++i);
    i = 0;
    for (const std::string& k : keys) EXPECT_EQ(s->get_int(k, -1), ++i) << k;
    EXPECT_FALSE(s->has_key("x"));
    EXPECT_FALSE(s->has_key("it"));
    // If the deletion matched by pattern, "%" would take the other keys with it; "_" still being
    // there shows it does not.
    s->delete_key("%");
    EXPECT_FALSE(s->has_key("%"));
    EXPECT_TRUE(s->has_key("_"));
}

// Covers what the game itself reads back during a batch. What other connections see of one is
// tested with the SQLite file further down.
TEST_P(ProfileStoreContract, sets_inside_nested_batches_are_visible_at_once) {
    s->begin_batch();
    s->set_int("_ROUND", 12);
    s->begin_batch();
    s->set_string("_EQUIP_TOWER_0", "2_WATERGUN");
    s->commit_batch();
    EXPECT_EQ(s->get_int("_ROUND"), 12);
    EXPECT_EQ(s->get_string("_EQUIP_TOWER_0"), "2_WATERGUN");
    s->commit_batch();
    s->commit_batch();  // one too many is ignored
    EXPECT_EQ(s->get_int("_ROUND"), 12);
}

// Registers the contract tests above for both stores. The SQLite entry keeps the store and drops
// the rest of the opened profile, so notices are left to the tests of the file.
INSTANTIATE_TEST_SUITE_P(
    Stores, ProfileStoreContract,
    ::testing::Values(
        StoreKind{"memory", [](const TempDir&) { return platform::make_memory_profile_store(); }},
        StoreKind{"sqlite",
                  [](const TempDir& d) { return platform::open_sqlite_profile(d.file("p.db")).store; }}),
    [](const auto& info) { return std::string(info.param.name); });

// [SECTION] the SQLite file

TEST(SqliteProfile, values_survive_closing_and_reopening) {
    TempDir dir;
    const std::string path = dir.file("deep/er/profile.db");  // missing folders are created
    {
        // The block closes this store before the file is opened again, so the values read later
        // can only come from the file. A profile still held would not be given to a second opener.
        OpenedProfile p = platform::open_sqlite_profile(path);
        EXPECT_EQ(p.notice, "");
        EXPECT_EQ(p.detail, "");
        p.store->set_int("USER_DIAMOND", 300);
        p.store->set_float("_HP", 87.5f);
        p.store->begin_batch();
        p.store->set_string("_EQUIP_TOWER_9", "4_STORM");
        p.store->commit_batch();
        // Set and deleted again, to show that a deletion reaches the file too.
        p.store->set_int("GONE", 1);
        p.store->delete_key("GONE");
    }
    OpenedProfile again = platform::open_sqlite_profile(path);
    EXPECT_EQ(again.notice, "");
    EXPECT_EQ(again.store->get_int("USER_DIAMOND"), 300);
    EXPECT_EQ(again.store->get_float("_HP"), 87.5f);
    EXPECT_EQ(again.store->get_string("_EQUIP_TOWER_9"), "4_STORM");
    EXPECT_FALSE(again.store->has_key("GONE"));
}

TEST(SqliteProfile, a_set_is_committed_when_it_returns_and_a_batch_when_it_ends) {
    TempDir dir;
    const std::string path = dir.file("profile.db");
    OpenedProfile writer = platform::open_sqlite_profile(path);
    // Another connection sees only what is committed to the file.
    auto in_file = [&](const std::string& key) {
        // The key is pasted into the statement as it is, so the keys asked for here must not
        // contain a quote.
        return query_int(path, "SELECT value FROM profile WHERE key = '" + key + "'");
    };

    EXPECT_TRUE(writer.store->set_int("USER_TICKET", 5));
    EXPECT_EQ(in_file("USER_TICKET"), 5);

    writer.store->begin_batch();
    writer.store->set_int("_ROUND", 20);
    writer.store->set_int("_MONEY", 130);
    // No row is found because the batch is a single transaction: the other connection sees neither
    // value before the commit, and both after it.
    EXPECT_EQ(in_file("_ROUND"), -1);
    EXPECT_TRUE(writer.store->commit_batch());
    EXPECT_EQ(in_file("_ROUND"), 20);
    EXPECT_EQ(in_file("_MONEY"), 130);
}

TEST(SqliteProfile, reads_come_from_memory_and_every_kind_of_row_reads_as_before) {
    TempDir dir;
    const std::string path = dir.file("profile.db");
    // The opened profile is a temporary, closed at the end of this statement, so the rows added
    // next go into a file that nobody holds.
    platform::open_sqlite_profile(path).store->set_int("SEEDED", 1);
    // Rows as an older version or a hand edit may have left them.
    run_sql(
        path,
        "INSERT INTO profile VALUES ('WIDE', 0, 4294967296), ('NAN', 1, NULL), ('KIND_TEXT_AS_INT', 2, 7),"
        " ('BLOB', 2, x'00ff'), ('ODD_KIND', 9, 3), ('REAL_AS_INT', 0, 2.5);");
    // The inserted columns are key, kind and value, where kind 0 is an integer, 1 a float and 2 a
    // text.
    OpenedProfile p = platform::open_sqlite_profile(path);
    // A value that does not suit its kind leaves the key present but reads as the fallback. WIDE
    // holds 4294967296, which is 2^32; cut to 32 bits it would pass for 0.
    for (const char* k : {"WIDE", "KIND_TEXT_AS_INT", "BLOB", "ODD_KIND", "REAL_AS_INT"}) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(p.store->has_key(k));
        EXPECT_EQ(p.store->get_int(k, -1), -1);
        EXPECT_EQ(p.store->get_string(k, "x"), "x");
    }
    // SQLite stores a NaN as NULL, so a NULL under the float kind has to come back as NaN and not
    // as the fallback 0.
    EXPECT_TRUE(std::isnan(p.store->get_float("NAN", 0)));
    // Once read, the file is not asked again: a change behind the store's back is not seen.
    run_sql(path, "UPDATE profile SET value = 2 WHERE key = 'SEEDED';");
    EXPECT_EQ(p.store->get_int("SEEDED"), 1);
}

// The batch has no commit of its own; closing the store at the end of the block has to commit it.
// Otherwise a game that quits in the middle of a batch would lose those writes.
TEST(SqliteProfile, a_batch_left_open_is_kept_when_the_store_closes) {
    TempDir dir;
    const std::string path = dir.file("profile.db");
    {
        OpenedProfile p = platform::open_sqlite_profile(path);
        p.store->begin_batch();
        p.store->set_int("SAVED_GAME", 1);
    }
    EXPECT_EQ(platform::open_sqlite_profile(path).store->get_int("SAVED_GAME"), 1);
}

TEST(SqliteProfile, an_empty_file_becomes_a_profile_without_a_notice) {
    TempDir dir;
    const std::string path = dir.file("profile.db");
    // SQLite takes a file of no bytes for a new, empty database, so there is nothing to keep aside
    // here and nothing to tell the player.
    write_file(path, "");
    OpenedProfile p = platform::open_sqlite_profile(path);
    EXPECT_EQ(p.notice, "");
    EXPECT_EQ(p.moved_to, "");
    p.store->set_int("USER_LEVEL", 3);
    // The file has to be let go before the next open can have it.
    p.store.reset();
    EXPECT_EQ(platform::open_sqlite_profile(path).store->get_int("USER_LEVEL"), 3);
}

namespace {
// Opens a profile over a bad file and checks that the file was kept aside unchanged and that a
// working, persistent profile took its place.
void expect_moved_aside_and_fresh(const std::string& path, const std::string& notice_fragment) {
    // Read before the open, because afterwards this path belongs to the new profile.
    const std::string before = read_file(path);
    OpenedProfile p = platform::open_sqlite_profile(path);
    ASSERT_NE(p.moved_to, "");
    // Searching backwards from position 0 can match at the very start alone, so this means "begins
    // with".
    EXPECT_EQ(p.moved_to.rfind(path + ".damaged-", 0), 0u) << p.moved_to;
    EXPECT_EQ(read_file(p.moved_to), before);
    EXPECT_NE(p.notice.find(notice_fragment), std::string::npos) << p.notice;
    EXPECT_NE(p.notice.find("새 프로필로 시작합니다"), std::string::npos) << p.notice;
    EXPECT_NE(p.detail.find(path), std::string::npos) << p.detail;
    EXPECT_NE(p.detail.find(p.moved_to), std::string::npos) << p.detail;

    // The new profile carries nothing over from the bad file. Writing 9, closing and opening again
    // then proves that it is a real file and not a memory store, and that the notice is given
    // once.
    EXPECT_FALSE(p.store->has_key("USER_LEVEL"));
    p.store->set_int("USER_LEVEL", 9);
    p.store.reset();
    OpenedProfile again = platform::open_sqlite_profile(path);
    EXPECT_EQ(again.notice, "");
    EXPECT_EQ(again.store->get_int("USER_LEVEL"), 9);
}
}  // namespace

TEST(SqliteProfile, a_garbage_file_is_kept_aside_and_a_fresh_profile_made) {
    TempDir dir;
    const std::string path = dir.file("profile.db");
    // The formula gives the same bytes in every run. They begin with 7, 38 and 69, which is not
    // how a SQLite file begins.
    std::string garbage(5000, '\0');
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 31 + 7);
    write_file(path, garbage);
    expect_moved_aside_and_fresh(path, "손상");
}

TEST(SqliteProfile, a_text_file_is_kept_aside) {
    TempDir dir;
    const std::string path = dir.file("profile.db");
    // The line looks like a setting for the key that the helper checks, so it would show if the
    // text were read as a profile.
    write_file(path, "USER_LEVEL=5\n");
    expect_moved_aside_and_fresh(path, "손상");
}

TEST(SqliteProfile, another_programs_database_is_kept_aside_with_its_data) {
    TempDir dir;
    const std::string path = dir.file("profile.db");
    // This is a sound SQLite database whose tables are not the game's, so the notice says it is
    // not the game's file and does not speak of damage.
    run_sql(path, "CREATE TABLE contacts(name TEXT); INSERT INTO contacts VALUES ('Kim');");
    OpenedProfile p = platform::open_sqlite_profile(path);
    ASSERT_NE(p.moved_to, "");
    EXPECT_NE(p.notice.find("이 게임의 파일이 아니어서"), std::string::npos) << p.notice;
    p.store.reset();

    // Opened by hand because query_int returns numbers and this check needs the text.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(p.moved_to.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM contacts", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "Kim");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// SQLite treats a "-wal" file next to a database as that database's journal and replays it on
// opening. The two files must therefore be moved before an ordinary open could mix the other
// program's pages into the profile.
TEST(SqliteProfile, another_databases_journal_beside_the_profile_is_kept_aside_as_found) {
    TempDir dir;
    const std::string path = dir.file("profile.db");
    {
        OpenedProfile p = platform::open_sqlite_profile(path);
        for (int i = 0; i < 38; ++i) p.store->set_int("KEY_" + std::to_string(i), i);
    }
    // Another program's database in WAL mode, its journal not yet checkpointed, copied beside.
    const std::string other = dir.file("other.db");
    // This connection has to stay open until the journal is copied: closing the last one writes
    // the journal into the database and deletes it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; CREATE TABLE notes(t TEXT);"
                 "INSERT INTO notes VALUES ('hello');",
                 nullptr, nullptr, nullptr);
    fs::copy_file(other + "-wal", path + "-wal");
    sqlite3_close(db);
    // Both files are recorded before the profile is opened, as the measure for what is kept aside.
    const std::string main_bytes = read_file(path), wal_bytes = read_file(path + "-wal");

    OpenedProfile p = platform::open_sqlite_profile(path);
    ASSERT_NE(p.moved_to, "") << p.detail;
    p.store.reset();
    EXPECT_EQ(read_file(p.moved_to), main_bytes) << "nothing was replayed into the file kept aside";
    EXPECT_EQ(read_file(p.moved_to + "-wal"), wal_bytes);
    // The player's values are all still in it (read without its journal).
    const std::string alone = dir.file("alone.db");
    // The main file is copied under a new name without its journal, so that the query cannot
    // trigger the replay which the test is about.
    fs::copy_file(p.moved_to, alone);
    EXPECT_EQ(query_int(alone, "SELECT count(*) FROM profile WHERE key LIKE 'KEY_%'"), 38);
}

// The rows of the profile are sound in these cases and one schema object is too many. The trigger
// shows why that matters: it would empty the table at the next insert.
TEST(SqliteProfile, a_profile_whose_schema_holds_what_the_game_does_not_make_is_kept_aside) {
    for (const char* extra : {"CREATE TRIGGER wipe AFTER INSERT ON profile BEGIN DELETE FROM profile; END;",
                              "CREATE VIEW everything AS SELECT * FROM profile;",
                              "CREATE INDEX by_kind ON profile(kind);", "CREATE TABLE notes(t TEXT);"}) {
        SCOPED_TRACE(extra);
        // A folder per object keeps the four cases apart.
        TempDir dir;
        const std::string path = dir.file("profile.db");
        platform::open_sqlite_profile(path).store->set_int("USER_DIAMOND", 300);
        run_sql(path, extra);
        OpenedProfile p = platform::open_sqlite_profile(path);
        ASSERT_NE(p.moved_to, "");
        EXPECT_NE(p.notice.find("이 게임의 파일이 아니어서"), std::string::npos) << p.notice;
        EXPECT_NE(p.detail.find("which the game does not make"), std::string::npos) << p.detail;
        // The fresh profile knows nothing of the 300 diamonds, which stay readable in the file
        // kept aside.
        EXPECT_EQ(p.store->get_int("USER_DIAMOND"), 0);
        EXPECT_EQ(query_int(p.moved_to, "SELECT value FROM profile WHERE key = 'USER_DIAMOND'"), 300);
    }
}

TEST(SqliteProfile, a_truncated_profile_is_kept_aside) {
    TempDir dir;
    const std::string path = dir.file("profile.db");
    {
        OpenedProfile p = platform::open_sqlite_profile(path);
        // One batch makes one commit of the 3000 writes instead of 3000 commits.
        p.store->begin_batch();
        for (int i = 0; i < 3000; ++i)
            p.store->set_string("_KEY_" + std::to_string(i), std::string(60, 'a' + i % 26));
        p.store->commit_batch();
    }
    ASSERT_FALSE(fs::exists(path + "-wal"));  // checkpointed into the file at close
    const auto full = fs::file_size(path);
    // 3000 texts of 60 characters come to 180000 bytes, so the file must be well above this limit;
    // a smaller one would mean that the rows are not in it yet.
    ASSERT_GT(full, 100000u);
    // The beginning of the file stays intact, so the damage cannot be told from the header's
    // marking alone.
    fs::resize_file(path, full / 2);
    expect_moved_aside_and_fresh(path, "손상");
}

TEST(SqliteProfile, a_profile_whose_pages_are_overwritten_is_kept_aside) {
    TempDir dir;
    const std::string path = dir.file("profile.db");
    {
        OpenedProfile p = platform::open_sqlite_profile(path);
        p.store->begin_batch();
        for (int i = 0; i < 3000; ++i) p.store->set_int("_KEY_" + std::to_string(i), i);
        p.store->commit_batch();
    }
    std::string bytes = read_file(path);
    // With pages of 4096 bytes, i starts at the third page, and bytes 40 to 199 of that page and
    // those after it are overwritten. The first two pages, the file header among them, stay whole.
    for (size_t i = 8192; i < bytes.size(); i += 4096)  // scribble over every page after the second
        for (size_t k = 40; k < 200 && i + k < bytes.size(); ++k) bytes[i + k] = static_cast<char>(0xA5);
    write_file(path, bytes);
    expect_moved_aside_and_fresh(path, "손상");
}

TEST(SqliteProfile, damaged_files_in_a_row_are_each_kept_under_their_own_name) {
    TempDir dir;
    const std::string path = dir.file("profile.db");
    write_file(path, "first broken file, long enough to look like something");
    OpenedProfile a = platform::open_sqlite_profile(path);
    // Closes the fresh profile before the second broken file is written over it at the same path.
    a.store.reset();
    write_file(path, "second broken file, long enough to look like something");
    OpenedProfile b = platform::open_sqlite_profile(path);
    ASSERT_NE(a.moved_to, "");
    ASSERT_NE(b.moved_to, "");
    // The second file may be set aside right after the first; a name used twice would replace the
    // first file, so both contents are compared as well.
    EXPECT_NE(a.moved_to, b.moved_to);
    EXPECT_EQ(read_file(a.moved_to), "first broken file, long enough to look like something");
    EXPECT_EQ(read_file(b.moved_to), "second broken file, long enough to look like something");
}

TEST(SqliteProfile, a_profile_from_a_newer_version_is_left_untouched) {
    TempDir dir;
    const std::string path = dir.file("profile.db");
    {
        OpenedProfile p = platform::open_sqlite_profile(path);
        p.store->set_int("USER_LEVEL", 50);
    }
    // A newer version's file, with a table of its own and a journal it left behind.
    run_sql(path,
            "UPDATE profile_meta SET value = '2' WHERE name = 'version'; CREATE TABLE extras(x);"
            "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
    {
        // WAL mode is stored in the file but the checkpoint setting belongs to a connection, so it
        // is switched off again here. The inserted row then stays in the journal long enough to be
        // copied.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0; INSERT INTO extras VALUES (1);", nullptr, nullptr,
                     nullptr);
        fs::copy_file(path + "-wal", dir.file("kept-wal"));
        sqlite3_close(db);  // checkpoints: put the journal back as the newer version left it
        fs::copy_file(dir.file("kept-wal"), path + "-wal", fs::copy_options::overwrite_existing);
    }
    // Both files count: a replay of the journal would change the profile's bytes even if the game
    // wrote nothing itself.
    const std::string before = read_file(path), before_wal = read_file(path + "-wal");
    OpenedProfile p = platform::open_sqlite_profile(path);
    EXPECT_EQ(p.moved_to, "");
    // This version cannot judge a newer format, so it neither moves the file nor writes to it, and
    // plays in memory instead.
    EXPECT_FALSE(p.on_file);
    EXPECT_NE(p.notice.find("저장되지 않습니다"), std::string::npos) << p.notice;
    p.store->set_int("USER_LEVEL", 1);  // a memory store
    p.store.reset();
    EXPECT_EQ(read_file(path), before);
    EXPECT_EQ(read_file(path + "-wal"), before_wal);
    // SQLite makes a "-shm" file when it opens a database in WAL mode in the ordinary way, so
    // finding one would show that the file had been opened like that.
    EXPECT_FALSE(fs::exists(path + "-shm"));
}

// Two copies writing one profile could spend the same diamonds twice. The copy that opened it
// first keeps the file, and a later one gets an empty memory store and a notice.
TEST(SqliteProfile, a_profile_another_copy_of_the_game_holds_is_left_alone_until_it_lets_go) {
    TempDir dir;
    const std::string path = dir.file("profile.db");
    OpenedProfile first = platform::open_sqlite_profile(path);
    ASSERT_TRUE(first.on_file);
    first.store->set_int("USER_DIAMOND", 300);
    {
        OpenedProfile second = platform::open_sqlite_profile(path);
        EXPECT_FALSE(second.on_file);
        EXPECT_NE(second.notice.find("다른 곳에서 실행 중인 게임"), std::string::npos) << second.notice;
        EXPECT_NE(second.detail.find("in use"), std::string::npos) << second.detail;
        EXPECT_FALSE(second.store->has_key("USER_DIAMOND")) << "it plays on nothing";
        second.store->set_int("USER_DIAMOND", 0);  // its spending never reaches the file
    }
    first.store->set_int("USER_DIAMOND", 0);  // the first copy's own purchase
    EXPECT_EQ(query_int(path, "SELECT value FROM profile WHERE key = 'USER_DIAMOND'"), 0);
    // Closing the store is what lets go of the file; the next open gets it with no notice and sees
    // the first copy's last write.
    first.store.reset();
    OpenedProfile next = platform::open_sqlite_profile(path);
    EXPECT_TRUE(next.on_file);
    EXPECT_EQ(next.notice, "");
    EXPECT_EQ(next.store->get_int("USER_DIAMOND"), 0);
}

TEST(SqliteProfile, two_first_launches_at_once_never_lose_the_profile_one_of_them_wrote) {
    TempDir dir;
    // How far two launches overlap differs from run to run, so twenty rounds, each with a new
    // file, give the different orders a chance to happen.
    for (int round = 0; round < 20; ++round) {
        const std::string path = dir.file("race" + std::to_string(round) + ".db");
        pid_t children[2];
        for (pid_t& child : children) {
            // Real processes are used because the game's copies meet that way, each with its own
            // connection and its own hold on the file.
            child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {  // a launch: open, write, exit 0 when the write went to the file
                OpenedProfile p = platform::open_sqlite_profile(path);
                const int me = static_cast<int>(::getpid());
                // The chain stops at the first failure, so a child reports success only when it
                // had the file and both of its writes were stored.
                const bool written = p.on_file && p.store->set_int("WHO", me) &&
                                     p.store->set_int("WROTE_" + std::to_string(me), 1);
                // _exit runs no destructors, so the store has to be closed by hand here.
                p.store.reset();
                ::_exit(written ? 0 : 1);
            }
        }
        // Launches that do not overlap both write, one after the other, in whatever order the
        // system ran them: the file then holds the writes of both, and one of the two last.
        std::vector<int> wrote;
        for (pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            // The number fork gave the parent is the one the child stored from getpid, so a
            // child's exit status can be matched with its rows. A child that found the file held
            // exits with 1 and is left out.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) wrote.push_back(static_cast<int>(child));
        }
        ASSERT_FALSE(wrote.empty()) << "one of the two launches writes";
        const int who = query_int(path, "SELECT value FROM profile WHERE key = 'WHO'");
        // WHO is overwritten by a later writer, so its value must be one of the children that
        // reported a write.
        EXPECT_NE(std::find(wrote.begin(), wrote.end(), who), wrote.end()) << round << ": " << who;
        // The WROTE_ keys are separate for each child. Had the second launch set the first one's
        // new file aside, or replaced it, the first one's key would be missing here.
        for (int child : wrote)
            EXPECT_EQ(query_int(path, "SELECT value FROM profile WHERE key = 'WROTE_" +
                                          std::to_string(child) + "'"),
                      1)
                << round << ": the write of " << child << " is lost";
    }
}

TEST(SqliteProfile, an_unusable_folder_falls_back_to_memory_and_says_progress_is_not_saved) {
    TempDir dir;
    // A plain file stands where the path needs a folder, so the folder cannot be made.
    write_file(dir.file("not_a_folder"), "x");
    const std::string path = dir.file("not_a_folder/profile.db");
    OpenedProfile p = platform::open_sqlite_profile(path);
    // Even with nowhere to save, the caller gets a store that works, so the game can be played.
    ASSERT_NE(p.store, nullptr);
    EXPECT_NE(p.notice.find("저장되지 않습니다"), std::string::npos) << p.notice;
    EXPECT_NE(p.detail.find(dir.file("not_a_folder")), std::string::npos) << p.detail;
    p.store->set_int("USER_LEVEL", 4);
    EXPECT_EQ(p.store->get_int("USER_LEVEL"), 4);
    // The file in the way is not the game's to move or to change.
    EXPECT_EQ(read_file(dir.file("not_a_folder")), "x");
}

TEST(SqliteProfile, a_folder_or_a_pipe_in_place_of_the_file_is_left_alone) {
    for (const bool pipe : {false, true}) {
        TempDir dir;
        const std::string path = dir.file("profile.db");
        if (pipe)
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else
            fs::create_directories(fs::path(path) / "inside");
        // Neither a folder nor a pipe is a damaged profile, so nothing is moved aside and the game
        // plays in memory.
        OpenedProfile p = platform::open_sqlite_profile(path);  // a pipe opened for reading would block
        ASSERT_NE(p.store, nullptr);
        EXPECT_EQ(p.moved_to, "");
        EXPECT_NE(p.notice.find("저장되지 않습니다"), std::string::npos) << p.notice;
        EXPECT_TRUE(pipe ? fs::is_fifo(path) : fs::is_directory(fs::path(path) / "inside"));
    }
}

// [SECTION] profiles that cannot be written

TEST(SqliteProfile, a_profile_that_cannot_be_written_is_played_from_a_copy_and_left_untouched) {
    // The two cases block writing in different ways: the file itself refuses it, or the folder
    // does, where SQLite would need to create its journal.
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
        TempDir dir;
        const std::string path = dir.file("profile.db");
        {
            OpenedProfile p = platform::open_sqlite_profile(path);
            p.store->set_int("USER_LEVEL", 12);
            p.store->set_string("_EQUIP_TOWER_0", "2_WATERGUN");
        }
        const std::string before = read_file(path);
        {
            // The inner block bounds the guard's life, so the comparisons after it run once the
            // guard is gone.
            rimguard::tests::WriteProtected guard(folder ? dir.path.string() : path);
            // Some systems cannot set up the protection, and without it the checks below would be
            // about an ordinary profile; the test is then skipped.
            if (!guard.ok) GTEST_SKIP() << "cannot write-protect " << guard.path << " here";
            OpenedProfile p = platform::open_sqlite_profile(path);
            EXPECT_EQ(p.notice, "저장 파일에 쓸 수 없어 이번에는 진행 상황이 저장되지 않습니다.");
            EXPECT_NE(p.detail.find("cannot write the profile " + path), std::string::npos) << p.detail;
            EXPECT_EQ(p.moved_to, "");
            // The player's progress is there to play with; changes live in memory only.
            EXPECT_EQ(p.store->get_int("USER_LEVEL"), 12);
            EXPECT_EQ(p.store->get_string("_EQUIP_TOWER_0"), "2_WATERGUN");
            // The write counts as done because it goes to the copy in memory. The file still gives
            // 12 when it is opened again at the end.
            EXPECT_TRUE(p.store->set_int("USER_LEVEL", 13));
            EXPECT_EQ(p.store->get_int("USER_LEVEL"), 13);
        }
        EXPECT_EQ(read_file(path), before);
        EXPECT_FALSE(fs::exists(path + "-wal"));
        EXPECT_EQ(platform::open_sqlite_profile(path).store->get_int("USER_LEVEL"), 12);
    }
}

TEST(SqliteProfile, a_write_the_file_refuses_is_not_kept_in_memory_either_and_is_reported) {
    TempDir dir;
    const std::string path = dir.file("profile.db");
    OpenedProfile p = platform::open_sqlite_profile(path);
    ASSERT_TRUE(p.store->set_int("USER_DIAMOND", 100));
    ASSERT_TRUE(p.store->set_int("RELIC_LEVEL_0", 1));
    int reported = 0;
    // The handler refers to a local counter, so it has to be taken out again before the test
    // returns.
    platform::context().unsaved_write_handler = [&] { ++reported; };

    // No file of this process may grow from now on: the next commit cannot reach the disk.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // turns into a failed write that SQLite reports.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // The soft limit alone is lowered; a process may raise that one again up to the hard limit.
    tiny.rlim_cur = 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // Results are kept in variables and checked after the limit is lifted, because it binds
    // whatever file this process writes, a test report included.
    const bool single = p.store->set_int("USER_DIAMOND", 50);
    const bool new_key = p.store->set_int("USER_TICKET", 9);
    p.store->begin_batch();  // a purchase: the price and what it buys
    p.store->set_int("USER_DIAMOND", 0);
    p.store->begin_batch();
    p.store->set_int("RELIC_LEVEL_0", 5);
    // The key is set to 5 and then deleted within one batch, so undoing has to bring back the 1
    // from before the batch and not the value of the last step.
    p.store->delete_key("RELIC_LEVEL_0");
    p.store->set_int("SAVED_GAME", 1);
    p.store->commit_batch();
    const bool batch = p.store->commit_batch();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    platform::context().unsaved_write_handler = nullptr;

    EXPECT_FALSE(single);
    EXPECT_FALSE(new_key);
    EXPECT_FALSE(batch);
    EXPECT_EQ(reported, 3);  // each refused set, and the batch once
    // The running game sees what the next launch will find, not what it could not store.
    EXPECT_EQ(p.store->get_int("USER_DIAMOND"), 100);
    EXPECT_FALSE(p.store->has_key("USER_TICKET"));
    EXPECT_EQ(p.store->get_int("RELIC_LEVEL_0"), 1);
    EXPECT_FALSE(p.store->has_key("SAVED_GAME"));
    // The file holds only what was stored, and the store works again once the disk does.
    EXPECT_EQ(query_int(path, "SELECT value FROM profile WHERE key = 'USER_DIAMOND'"), 100);
    EXPECT_EQ(query_int(path, "SELECT value FROM profile WHERE key = 'SAVED_GAME'"), -1);
    // The failures must not leave a transaction open or the store unusable: with the limit lifted,
    // a set succeeds and is in the file at once.
    EXPECT_TRUE(p.store->set_int("USER_TICKET", 3));
    EXPECT_EQ(query_int(path, "SELECT value FROM profile WHERE key = 'USER_TICKET'"), 3);
}

TEST(SqliteProfile, text_from_a_foreign_profile_is_escaped_in_the_message) {
    TempDir dir;
    const std::string path = dir.file("profile.db");
    platform::open_sqlite_profile(path).store.reset();
    // Characters 27 and 7 are escape and bell, which a terminal would obey when the message is
    // printed: one sequence sets the window title, the other clears the screen. The changed format
    // name also makes the file foreign, so its text gets into the message.
    run_sql(path,
            "UPDATE profile_meta SET value = char(27) || ']0;owned' || char(7) || char(27) || '[2J' WHERE "
            "name = 'format';");
    OpenedProfile p = platform::open_sqlite_profile(path);
    ASSERT_NE(p.moved_to, "");
    EXPECT_EQ(p.detail.find('\x1b'), std::string::npos) << p.detail;
    EXPECT_EQ(p.detail.find('\x07'), std::string::npos) << p.detail;
    // A control character is written out as four visible ones, so escape becomes \x1B, while the
    // printable text around it stays as it was.
    EXPECT_NE(p.detail.find("format '\\x1B]0;owned\\x07\\x1B[2J'"), std::string::npos) << p.detail;
}

// [SECTION] the current store and the default path

TEST(ProfileSlot, is_a_memory_store_until_set_and_again_after_clearing) {
    platform::profile().set_int("SLOT_TEST", 1);
    auto mine = platform::make_memory_profile_store();
    // The context holds a plain pointer and mine stays the owner, so the slot must be cleared
    // before mine goes out of scope.
    platform::context().profile = mine.get();
    EXPECT_FALSE(platform::profile().has_key("SLOT_TEST"));
    platform::profile().set_int("MINE", 2);
    EXPECT_EQ(mine->get_int("MINE"), 2);
    platform::context().profile = nullptr;
    // The default store was covered over and not emptied, so the value from before is back.
    EXPECT_EQ(platform::profile().get_int("SLOT_TEST"), 1);
    // The default store outlives this test, so the key is taken out for the tests that follow.
    platform::profile().delete_key("SLOT_TEST");
}

TEST(ProfilePath, follows_xdg_data_home_then_home) {
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    const char* old_home = std::getenv("HOME");
    // Copied at once because later setenv calls may invalidate what getenv returned. From here on
    // the two old pointers serve just to tell whether the variables were set.
    std::string saved_xdg = old_xdg ? old_xdg : "", saved_home = old_home ? old_home : "";

    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(platform::default_profile_path(), "/data/xdg/rimguard/profile.db");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/player", 1);
    // A relative XDG_DATA_HOME does not count, so the path falls back to HOME just as it does when
    // the variable is unset.
    EXPECT_EQ(platform::default_profile_path(), "/home/player/.local/share/rimguard/profile.db");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::default_profile_path(), "/home/player/.local/share/rimguard/profile.db");

    // XDG_DATA_HOME is unset at this point, so it needs restoring only if it had a value. HOME was
    // changed and needs both branches.
    if (old_xdg) ::setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
    if (old_home)
        ::setenv("HOME", saved_home.c_str(), 1);
    else
        ::unsetenv("HOME");
}
