// The cloud backup against the real server on loopback (and a stub for answers the server never
// gives): the records on the wire, upload then restore, restores in a battle, hostile answers,
// never losing unsynced progress, the player key kept inside its path, the token.
#include <gtest/gtest.h>

#include "core/mng_exp.h"
#include "core/profile_keys.h"
#include "engine/reflect.h"
#include "engine/ui/button.h"
#include "platform/cloud_database.h"
#include "platform/context.h"
#include "platform/settings.h"
#include "services/cloud_backup.h"
#include "services/cloud_fixture.h"
#include "services/context.h"
#include "services/game_services.h"
#include "services/rewarded_video.h"
#include "services/service_nodes.h"
#include "services/service_screens.h"

namespace rimguard::tests {

// Joins the catalogue's integer values and the confirmed digest into one string, so comparing two
// snapshots shows a change in either. The outcome of the last upload is left out, which lets a
// failed upload still compare equal.
std::string CloudBackupTest::snapshot() {
    std::string s;
    for (std::string_view key : profile_key_catalogue)
        s += std::string(key) + "=" + std::to_string(platform::profile().get_int(std::string(key))) + " ";
    s += "digest=" + platform::service_state().get(kSyncConfirmedDigest);
    return s;
}

namespace {

// Distinct values for every backed-up key, and the three keys that are never backed up.
void fill_profile(int base) {
    // Values count up from base, so two fields swapped in a record show up as wrong numbers
    // instead of matching by luck.
    platform::ProfileStore& p = platform::profile();
    int v = base;
    for (const InfoField& f : user_info_fields) p.set_int(f.profile_key, v++);
    // Written after the loop so that these values win. The remainder keeps the level in 0..89,
    // because a record with level 100 counts as outside the table.
    p.set_int("USER_LEVEL", base % 90);
    p.set_int("USER_EXP", 1);
    for (int n = 0; n < 8; ++n) {
        // Keeps levels in 0..5, since a relic level of 6 makes a record invalid. With base 37 the
        // eight relics get 1,2,3,4,5,0,1,2.
        p.set_int(relic_level_key(n), (base + n) % 6);
        p.set_int(relic_exp_key(n), 1);
    }
}

// Stores the digest of the records as the profile would build them now, so local progress counts
// as synced without any server. Call it after the profile is filled; a later change to a backed-up
// value makes it unsynced again.
void mark_confirmed() {
    platform::service_state().set(kSyncConfirmedDigest,
                                  record_digest(build_user_info(""), build_user_relic()));
}

// A sound record from which the broken ones are cut. The cases below search for exact pieces of
// this text, such as "_TICKET":40, so edit both together.
const char* kInfo =
    R"({"_NAME":"둘","_LEVEL":20,"_EXP":3,"_DIAMOND":900,"_TICKET":40,"_DAMAGE":123456,"_UPGRADE_NORMAL":1,)"
    R"("_UPGRADE_MAGIC":2,"_UPGRADE_RARE":3,"_UPGRADE_UNIQUE":4,"_UPGRADE_EPIC":5,"_CLEAR_UNRANKED":6,"_CLEAR_IRON":5,)"
    R"("_CLEAR_BRONZE":4,"_CLEAR_SILVER":3,"_CLEAR_GOLD":2,"_CLEAR_PLATINUM":1,"_CLEAR_DIAMOND":0,"_CLEAR_MASTER":0,)"
    R"("_CLEAR_CHALLENGER":0})";
const char* kRelic = R"({"_RELIC_LEVEL":[1,2,3,4,5,0,1,2],"_RELIC_EXP":[1,1,1,1,1,0,1,1]})";

// Changes the first match only and returns the text untouched when there is none. A stale pattern
// therefore leaves a sound record, which gets applied and fails the snapshot comparison rather
// than passing unnoticed.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

}  // namespace

// The expected records are compared as whole strings, so field order and spacing count too. Keys
// the test does not set must appear as 0, not be missing.
TEST_F(CloudBackupTest, an_upload_writes_both_records_exactly) {
    LoopbackCloud cloud;
    connect(cloud.address());
    platform::profile().set_int("USER_LEVEL", 4);
    platform::profile().set_int("USER_DIAMOND", 300);
    platform::profile().set_int("CLEAR_IRON", 2);
    platform::profile().set_int("RELIC_LEVEL_3", 5);
    platform::profile().set_int("RELIC_EXP_7", 9);
    // The test reads the server and the sync state only after settle(), because the upload is not
    // finished when SET_USER returns.
    server().SET_USER();
    settle();
    EXPECT_EQ(
        cloud.get("USER/player-one/USER_INFO"),
        R"({"_NAME":"하나","_LEVEL":4,"_EXP":0,"_DIAMOND":300,"_TICKET":0,"_DAMAGE":0,"_UPGRADE_NORMAL":0,)"
        R"("_UPGRADE_MAGIC":0,"_UPGRADE_RARE":0,"_UPGRADE_UNIQUE":0,"_UPGRADE_EPIC":0,"_CLEAR_UNRANKED":0,)"
        R"("_CLEAR_IRON":2,"_CLEAR_BRONZE":0,"_CLEAR_SILVER":0,"_CLEAR_GOLD":0,"_CLEAR_PLATINUM":0,)"
        R"("_CLEAR_DIAMOND":0,"_CLEAR_MASTER":0,"_CLEAR_CHALLENGER":0})");
    EXPECT_EQ(cloud.get("USER/player-one/USER_RELIC"),
              R"({"_RELIC_LEVEL":[0,0,0,5,0,0,0,0],"_RELIC_EXP":[0,0,0,0,0,0,0,9]})");
    EXPECT_FALSE(server().local_changed());
    // rfind with position 0 can match only at the very start, so this is a prefix test; whatever
    // follows "ok " is not compared.
    EXPECT_EQ(platform::service_state().get(kSyncLastUpload).rfind("ok ", 0), 0u);
}

TEST_F(CloudBackupTest, upload_then_restore_on_a_second_profile_moves_every_backed_up_key) {
    LoopbackCloud cloud;
    connect(cloud.address());
    fill_profile(37);
    platform::profile().set_int("USER_TUTORIAL", 1);
    platform::profile().set_int("USER_PLEASE", 1);
    platform::profile().set_int("SAVED_GAME", 1);
    server().SET_USER();
    settle();
    std::map<std::string, int> first;
    for (std::string_view k : profile_key_catalogue)
        first[std::string(k)] = platform::profile().get_int(std::string(k));

    // The second device: a fresh profile of its own.
    auto second = platform::make_memory_profile_store();
    auto second_state = platform::make_memory_service_state();
    platform::context().profile = second.get();
    platform::context().service_state = second_state.get();
    for (std::string_view k : profile_key_catalogue) second->set_int(std::string(k), 0);
    server().GET_USER_INFO();
    settle();
    for (std::string_view k : profile_key_catalogue) {
        std::string key(k);
        bool kept = key == "USER_TUTORIAL" || key == "USER_PLEASE" || key == "SAVED_GAME";
        EXPECT_EQ(second->get_int(key), kept ? 0 : first[key]) << key;
    }
    EXPECT_FALSE(server().local_changed());
    platform::context().profile = store.get();
    platform::context().service_state = state.get();
}

TEST_F(CloudBackupTest, a_restore_in_a_battle_updates_the_profile_and_mirrors_and_redraws_nothing) {
    LoopbackCloud cloud;
    cloud.put("USER/player-one/USER_INFO", kInfo);
    cloud.put("USER/player-one/USER_RELIC", kRelic);
    connect(cloud.address());
    int redraws = 0;
    rimguard::services::context().lobby_redraw = [&] { ++redraws; };
    e.load_scene_now(scenes::kBattleScene);
    e.scene_root().create_child("MNG_EXP")->add<MNG_EXP>();
    frames(1);
    server().GET_USER_INFO();
    settle();
    EXPECT_EQ(platform::profile().get_int("USER_LEVEL"), 20);
    EXPECT_EQ(platform::profile().get_int("RELIC_LEVEL_4"), 5);
    EXPECT_EQ(MNG_EXP::H()->_USER_LEVEL, 20);
    EXPECT_EQ(MNG_EXP::H()->_RELIC_LEVEL[4], 5);
    EXPECT_EQ(redraws, 0);
    // The same in the lobby redraws it.
    e.load_scene_now(scenes::kLobbyScene);
    cloud.put("USER/player-one/USER_INFO/_DIAMOND", "901");
    server().GET_USER_INFO();
    settle();
    EXPECT_EQ(platform::profile().get_int("USER_DIAMOND"), 901);
    EXPECT_EQ(redraws, 1);
    rimguard::services::context().lobby_redraw = nullptr;
}

// Each answer leaves the profile (and the sync record) exactly as it was, and the game running.
// One case a test, so they run side by side.
struct HostileAnswer {
    const char* what;
    std::string info, relic;  // records the real server holds (null: none)
    int status = 0;           // or, from a stub, this answer (0: the real server)
    std::string body;
    int delay_ms = 0;
};

HostileAnswer stored(const char* what, std::string info, std::string relic) {
    return HostileAnswer{what, std::move(info), std::move(relic), 0, "", 0};
}
HostileAnswer answered(const char* what, int status, std::string body, int delay_ms = 0) {
    return HostileAnswer{what, "", "", status, std::move(body), delay_ms};
}

void PrintTo(const HostileAnswer& c, std::ostream* os) {
    *os << c.what;
}

struct CloudBackupHostile : CloudBackupTest, ::testing::WithParamInterface<HostileAnswer> {
    // Unchanged local progress: a sound record would be applied.
    void SetUp() override {
        fill_profile(11);
        mark_confirmed();
    }
};

TEST_P(CloudBackupHostile, changes_nothing) {
    const HostileAnswer& c = GetParam();
    const std::string before = snapshot();
    std::unique_ptr<LoopbackCloud> cloud;
    std::unique_ptr<StubCloud> stub;
    if (c.status == 0) {
        cloud = std::make_unique<LoopbackCloud>();
        if (c.info != "null") cloud->put("USER/player-one/USER_INFO", c.info);
        if (c.relic != "null") cloud->put("USER/player-one/USER_RELIC", c.relic);
        connect(cloud->address());
    } else {
        stub = std::make_unique<StubCloud>();
        stub->status = c.status;
        stub->body = c.body;
        stub->delay_ms = c.delay_ms;
        connect(stub->address());
    }
    server().GET_USER_INFO();
    settle();
    EXPECT_EQ(snapshot(), before);
}

std::string node(const std::string& info, const std::string& relic) {
    return R"({"USER_INFO":)" + info + R"(,"USER_RELIC":)" + relic + "}";
}

INSTANTIATE_TEST_SUITE_P(
    Records, CloudBackupHostile,
    ::testing::Values(
        stored("no_record", "null", "null"),
        stored("a_missing_field", replaced(kInfo, R"("_DAMAGE":123456,)", ""), kRelic),
        stored("a_text_number", replaced(kInfo, R"("_TICKET":40)", R"("_TICKET":"40")"), kRelic),
        stored("a_fraction", replaced(kInfo, R"("_TICKET":40)", R"("_TICKET":40.5)"), kRelic),
        stored("a_level_outside_the_table", replaced(kInfo, R"("_LEVEL":20)", R"("_LEVEL":100)"), kRelic),
        stored("negative_diamonds", replaced(kInfo, R"("_DIAMOND":900)", R"("_DIAMOND":-5)"), kRelic),
        stored("beyond_32_bits", replaced(kInfo, R"("_DIAMOND":900)", R"("_DIAMOND":4294967296)"), kRelic),
        stored("a_permanent_level_no_diamonds_buy",
               replaced(kInfo, R"("_UPGRADE_RARE":3)", R"("_UPGRADE_RARE":2147483647)"), kRelic),
        stored("a_relic_level_of_6", kInfo, replaced(kRelic, "[1,2,3,4,5,0,1,2]", "[1,2,3,4,6,0,1,2]")),
        stored("seven_relics", kInfo, replaced(kRelic, "[1,2,3,4,5,0,1,2]", "[1,2,3,4,5,0,1]")),
        stored("relics_missing", kInfo, "null"), stored("a_record_that_is_an_array", "[1,2,3]", kRelic)),
    [](const auto& info) { return std::string(info.param.what); });

INSTANTIATE_TEST_SUITE_P(
    Answers, CloudBackupHostile,
    ::testing::Values(
        answered("http_500", 500, node(kInfo, kRelic)),
        answered("malformed_json", 200, R"({"USER_INFO":{"_NAME":"x","_LEVEL":)"),
        answered("a_huge_body", 200, std::string(400 * 1024, ' ') + node(kInfo, kRelic)),
        answered("a_timeout", 200, node(kInfo, kRelic), 2500),
        answered("a_bad_achievement_date", 200,
                 replaced(node(kInfo, kRelic), "}}",
                          R"(},"USER_ACHIEVEMENT":{"_DATE":{"CLEAR_IRON":"soon"}}})")),
        answered("a_negative_best_score", 200,
                 replaced(node(kInfo, kRelic), "}}", R"(},"USER_ACHIEVEMENT":{"_BEST_SCORE":-1}})")),
        answered("a_negative_best_round", 200,
                 replaced(node(kInfo, kRelic), "}}", R"(},"USER_ACHIEVEMENT":{"_BEST_ROUND":{"GOLD":-3}}})")),
        answered("a_best_round_past_the_last", 200,
                 replaced(node(kInfo, kRelic), "}}", R"(},"USER_ACHIEVEMENT":{"_BEST_ROUND":{"GOLD":51}}})")),
        answered("a_best_round_as_text", 200,
                 replaced(node(kInfo, kRelic), "}}",
                          R"(},"USER_ACHIEVEMENT":{"_BEST_ROUND":{"GOLD":"35"}}})")),
        answered("best_rounds_as_a_list", 200,
                 replaced(node(kInfo, kRelic), "}}", R"(},"USER_ACHIEVEMENT":{"_BEST_ROUND":[35,20]}})"))),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CloudBackupTest, a_refused_connection_changes_nothing_and_a_sound_record_is_applied) {
    fill_profile(11);
    mark_confirmed();
    const std::string before = snapshot();
    connect("http://127.0.0.1:" + std::to_string(closed_port()));
    server().GET_USER_INFO();
    server().SET_USER();
    settle();
    EXPECT_EQ(snapshot(), before) << "connection refused";
    EXPECT_EQ(platform::service_state().get(kSyncLastUpload).rfind("failed ", 0), 0u);

    // The control: the same setup with a sound record does apply it.
    LoopbackCloud sound;
    sound.put("USER/player-one/USER_INFO", kInfo);
    sound.put("USER/player-one/USER_RELIC", kRelic);
    services_config().cloud_address.clear();
    e.destroy_now(&server().node());
    e.kept_root().create_child("MNG_SERVER")->add<MNG_SERVER>();
    frames(1);
    connect(sound.address());
    server().GET_USER_INFO();
    settle();
    EXPECT_EQ(platform::profile().get_int("USER_DIAMOND"), 900);
}

// The three cases of an automatic restore, and the load button.
TEST_F(CloudBackupTest, an_automatic_restore_never_overwrites_unsynced_progress) {
    LoopbackCloud cloud;
    connect(cloud.address());
    fill_profile(5);
    // Gives the rest of the test its starting point: profile, cloud and confirmed digest all
    // agree. Each later step moves one side or both away from that.
    server().SET_USER();  // confirmed by the server
    settle();

    // Unchanged here, another device wrote the cloud: the cloud's record is applied.
    cloud.put("USER/player-one/USER_INFO/_DIAMOND", "7777");
    server().GET_USER_INFO();
    settle();
    // The restore must also confirm the new record. If it did not, the next step would find the
    // cloud changed as well and ask the player instead of uploading.
    EXPECT_EQ(platform::profile().get_int("USER_DIAMOND"), 7777);
    EXPECT_FALSE(server().local_changed());

    // Changed here (a battle won offline), the cloud as last confirmed: this device uploads.
    platform::profile().set_int("USER_DIAMOND", 8000);
    platform::profile().set_int("CLEAR_GOLD", 1);
    // True straight after the profile writes, with no call to the manager in between: the answer
    // follows from the profile compared with what was last confirmed.
    EXPECT_TRUE(server().local_changed());
    // Although it is a request to read, the expected result here is an upload, since only this
    // device has moved on (8000 against the confirmed 7777).
    server().GET_USER_INFO();
    settle();
    EXPECT_EQ(platform::profile().get_int("USER_DIAMOND"), 8000);
    EXPECT_NE(cloud.get("USER/player-one/USER_INFO").find(R"("_DIAMOND":8000)"), std::string::npos);
    EXPECT_FALSE(server().local_changed());
    EXPECT_FALSE(server().choice_pending());

    // Changed here and another device wrote the cloud: the player is asked, in the lobby.
    e.load_scene_now(scenes::kBattleScene);
    // Both sides now differ from the confirmed ticket count, 55 here and 99 in the cloud, so
    // neither may silently win.
    platform::profile().set_int("USER_TICKET", 55);
    cloud.put("USER/player-one/USER_INFO/_TICKET", "99");
    server().GET_USER_INFO();
    settle();
    EXPECT_TRUE(server().choice_pending());
    EXPECT_EQ(engine::find_path(e.scene_root(), "POPUP_CLOUD_CHOICE"), nullptr);  // not over a battle
    // The open question outlives the scene change, and the popup appears once the lobby has run a
    // frame.
    e.load_scene_now(scenes::kLobbyScene);
    frames(1);
    ASSERT_NE(engine::find_path(e.scene_root(), "UI_SERVICES/POPUP_CLOUD_CHOICE/BUTTON_KEEP_CLOUD"), nullptr);
    EXPECT_EQ(platform::profile().get_int("USER_TICKET"), 55);  // nothing replaced before the answer
    // One frame is enough for this answer, while KEEP_LOCAL below needs settle() because it has to
    // reach the server.
    server().KEEP_CLOUD();
    frames(1);
    EXPECT_EQ(platform::profile().get_int("USER_TICKET"), 99);
    EXPECT_EQ(engine::find_path(e.scene_root(), "POPUP_CLOUD_CHOICE"), nullptr);

    // The same, keeping this device's: its progress goes up.
    platform::profile().set_int("USER_TICKET", 60);
    cloud.put("USER/player-one/USER_INFO/_TICKET", "98");
    server().GET_USER_INFO();
    settle();
    ASSERT_TRUE(server().choice_pending());
    server().KEEP_LOCAL();
    settle();
    EXPECT_EQ(platform::profile().get_int("USER_TICKET"), 60);
    EXPECT_NE(cloud.get("USER/player-one/USER_INFO").find(R"("_TICKET":60)"), std::string::npos);

    // The load button asks before replacing unsynced progress, even when the cloud is as confirmed.
    platform::profile().set_int("USER_TICKET", 61);
    server().LOAD_USER();
    settle();
    EXPECT_TRUE(server().choice_pending());
    EXPECT_EQ(platform::profile().get_int("USER_TICKET"), 61);
}

TEST_F(CloudBackupTest, a_player_key_never_leaves_its_path) {
    StubCloud stub;
    for (const char* key : {"a/b", "..", "../USER/victim", "a?b", "a#b", "a%2Fb", "", "a b"}) {
        services_config().player_key = key;
        e.destroy_now(&server().node());
        e.kept_root().create_child("MNG_SERVER")->add<MNG_SERVER>();
        frames(1);
        connect(stub.address());
        server().SET_USER();
        server().GET_USER_INFO();
        settle();
        EXPECT_TRUE(stub.seen().empty()) << key << ": " << (stub.seen().empty() ? "" : stub.seen()[0]);
    }
    // The client itself refuses paths outside the form, whoever builds them.
    std::string error;
    platform::CloudConfig config;
    config.address = stub.address();
    auto db = platform::make_http_cloud(config, error);
    std::atomic<int> refused{0};
    const char* bad_paths[] = {"USER/../x", "USER/a?b/USER_INFO", "USER//x", "USER/a#b", "/USER/x"};
    for (const char* path : bad_paths)
        db->get(path, [&](const platform::CloudReply& r) { refused += r.ok ? 0 : 1; });
    for (int i = 0; i < 5000 && refused.load() < 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(refused.load(), 5);
    EXPECT_TRUE(stub.seen().empty());
    // A sound key reaches exactly its node, the records written together.
    services_config().player_key = "Key_123-x";
    e.destroy_now(&server().node());
    e.kept_root().create_child("MNG_SERVER")->add<MNG_SERVER>();
    frames(1);
    connect(stub.address());
    server().SET_USER();
    settle();
    EXPECT_EQ(stub.seen(), (std::vector<std::string>{"/USER/Key_123-x.json"}));
}

TEST_F(CloudBackupTest, the_token_is_sent_and_never_logged) {
    LoopbackCloud cloud("tok-XYZ");
    services_config().cloud_token = "tok-XYZ";
    connect(cloud.address());
    fill_profile(3);
    server().SET_USER();
    settle();
    httplib::Client reader("127.0.0.1", cloud.port);
    // Reads the record with a separate client that sends the token itself, so the check does not
    // depend on the game's own client.
    auto stored = reader.Get("/USER/player-one/USER_INFO.json", {{"Authorization", "Bearer tok-XYZ"}});
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->body.find(R"("_LEVEL":)"), std::string::npos);
    EXPECT_FALSE(server().local_changed());
    // A wrong token: the upload fails and that is recorded, without the token.
    e.destroy_now(&server().node());
    e.kept_root().create_child("MNG_SERVER")->add<MNG_SERVER>();
    frames(1);
    services_config().cloud_token = "tok-WRONG";
    connect(cloud.address());
    // Makes progress that is not yet synced, so that a failed upload wrongly taken as confirmed
    // would show in local_changed().
    platform::profile().set_int("USER_TICKET", 1234);
    server().SET_USER();
    settle();
    EXPECT_TRUE(server().local_changed());
    std::string outcome = platform::service_state().get(kSyncLastUpload);
    EXPECT_EQ(outcome.rfind("failed ", 0), 0u) << outcome;
    // Searches for the prefix the right and the wrong token share, so a trace of either one is
    // found.
    for (const std::string& line : e.log_lines()) EXPECT_EQ(line.find("tok-"), std::string::npos) << line;
    EXPECT_EQ(outcome.find("tok-"), std::string::npos);
}

}  // namespace rimguard::tests

namespace rimguard::tests {

// Without a key in the settings the desktop makes one at the first start and keeps it.
TEST_F(CloudBackupTest, the_first_start_makes_a_player_key_and_keeps_it) {
    platform::context().settings = platform::Settings{};
    install_services(true);
    const std::string key = services_config().player_key;
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
    install_services(true);
    EXPECT_EQ(services_config().player_key, key);
    platform::Settings given;
    given.set("player_key", "from-settings");
    platform::context().settings = given;
    install_services(true);
    EXPECT_EQ(services_config().player_key, "from-settings");
    platform::context().settings = platform::Settings{};
    rimguard::services::context().cloud_backup = nullptr;
    rimguard::services::context().game_services = nullptr;
    rimguard::services::context().rewarded_video = nullptr;
    engine::Button::on_any_click = nullptr;
}

}  // namespace rimguard::tests

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace rimguard::tests {

namespace {

// An HTTPS server on loopback with a certificate nobody signed: a client that verifies its peer
// must refuse it.
struct UntrustedTlsCloud {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    std::unique_ptr<httplib::SSLServer> http;
    std::thread thread;
    int port = -1;
    std::atomic<int> requests{0};

    UntrustedTlsCloud() {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from now for 3600 seconds, so the dates give the client no reason to refuse.
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Subject and issuer are the same name, which makes the certificate self-signed. The
        // fields must be complete before X509_sign, because the signature covers them.
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
        http = std::make_unique<httplib::SSLServer>(cert, key);
        http->Get(".*", [this](const httplib::Request&, httplib::Response& res) {
            // Counts only requests that got through the TLS handshake, since the handler does not
            // run before that.
            ++requests;
            res.set_content(R"({"_LEVEL":99})", "application/json");
        });
        // Binding before the thread starts makes the port known at once; the constructor then
        // waits until the server is running.
        port = http->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http->listen_after_bind(); });
        while (!http->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~UntrustedTlsCloud() {
        // Order matters: stop ends the listening loop, join must come before the thread object is
        // destroyed, and the server goes before the certificate and key it was built from.
        http->stop();
        thread.join();
        http.reset();
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

}  // namespace

TEST_F(CloudBackupTest, https_peers_are_verified) {
    UntrustedTlsCloud tls;
    ASSERT_GT(tls.port, 0);
    std::string error;
    platform::CloudConfig config;
    config.address = "https://127.0.0.1:" + std::to_string(tls.port);
    auto db = platform::make_http_cloud(config, error);
    // Creating the client succeeds, as no connection is judged yet; the refusal is expected in the
    // reply.
    ASSERT_TRUE(db) << error;
    std::atomic<bool> done{false};
    platform::CloudReply reply;
    db->get("USER/player-one/USER_INFO", [&](const platform::CloudReply& r) {
        // The reply is stored before done is set, so the waiting thread that sees done can read a
        // complete reply.
        reply = r;
        done = true;
    });
    for (int i = 0; i < 5000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(done);
    EXPECT_FALSE(reply.ok);
    // A failed reply alone could also come after the request was sent. Zero requests shows that
    // the client stopped at the handshake, before sending the path or any header.
    EXPECT_EQ(tls.requests.load(), 0) << "the request reached a server whose certificate nobody signed";
}

}  // namespace rimguard::tests

namespace rimguard::tests {

namespace {

// A second device: its own profile and sync record, swapped in while it plays.
struct Device {
    std::unique_ptr<platform::ProfileStore> store = platform::make_memory_profile_store();
    std::unique_ptr<platform::ServiceState> state = platform::make_memory_service_state();
    void use() {
        platform::context().profile = store.get();
        platform::context().service_state = state.get();
    }
};

}  // namespace

// Two devices with one key: whichever uploads second is refused and asked, never overwriting
// the other's purchases; the same for a device that played offline before it ever synced.
TEST_F(CloudBackupTest, an_upload_over_another_devices_progress_is_refused_and_asks) {
    LoopbackCloud cloud;
    connect(cloud.address());
    fill_profile(5);
    server().SET_USER();  // device A's progress, confirmed
    settle();
    Device b;
    b.use();
    server().GET_USER_INFO();  // device B's launch takes it
    settle();
    ASSERT_FALSE(server().local_changed());

    // Both running: A buys a ticket pack online, then B buys something too.
    platform::context().profile = store.get();
    platform::context().service_state = state.get();
    platform::profile().set_int("USER_DIAMOND", 980);
    platform::profile().set_int("USER_TICKET", 150);
    server().SET_USER();
    settle();
    b.use();
    platform::profile().set_int("USER_TICKET", 77);
    server().SET_USER();
    settle();
    EXPECT_TRUE(server().choice_pending());
    const std::string held = cloud.get("USER/player-one/USER_INFO");
    EXPECT_NE(held.find(R"("_DIAMOND":980,"_TICKET":150)"), std::string::npos) << held;
    server().KEEP_CLOUD();
    EXPECT_EQ(platform::profile().get_int("USER_TICKET"), 150);
    EXPECT_FALSE(server().local_changed());

    // A device that played offline and never synced: its first upload is refused too.
    Device offline;
    offline.use();
    platform::profile().set_int("USER_TICKET", 10);
    server().SET_USER();
    settle();
    EXPECT_TRUE(server().choice_pending());
    EXPECT_NE(cloud.get("USER/player-one/USER_INFO").find(R"("_TICKET":150)"), std::string::npos);
    server().KEEP_LOCAL();  // the player's choice replaces the record they were shown
    settle();
    EXPECT_NE(cloud.get("USER/player-one/USER_INFO").find(R"("_TICKET":10)"), std::string::npos);
    EXPECT_FALSE(server().choice_pending());
    EXPECT_FALSE(server().local_changed());
    platform::context().profile = store.get();
    platform::context().service_state = state.get();
}

// An upload that was stored but whose answer never came: the next upload is refused, finds the
// same progress in the cloud, and asks nothing.
TEST_F(CloudBackupTest, an_upload_whose_answer_was_lost_settles_without_a_prompt) {
    LoopbackCloud cloud;
    connect(cloud.address());
    fill_profile(8);
    server().SET_USER();
    settle();
    const std::string digest = platform::service_state().get(kSyncConfirmedDigest);
    const std::string etag = platform::service_state().get(kSyncConfirmedEtag);
    ASSERT_FALSE(etag.empty());
    platform::profile().set_int("USER_TICKET", 321);
    server().SET_USER();
    settle();
    platform::service_state().set(kSyncConfirmedDigest, digest);  // as if the answer was lost
    platform::service_state().set(kSyncConfirmedEtag, etag);
    server().SET_USER();
    settle();
    EXPECT_FALSE(server().choice_pending());
    EXPECT_FALSE(server().local_changed());
    EXPECT_NE(platform::service_state().get(kSyncConfirmedEtag), etag);
    EXPECT_EQ(platform::service_state().get(kSyncLastUpload).rfind("refused ", 0), 0u);
}

// What the player owns beyond the profile travels with the backup and merges both ways.
TEST_F(CloudBackupTest, achievements_the_best_score_and_best_rounds_travel_and_merge_without_loss) {
    LoopbackCloud cloud;
    connect(cloud.address());
    platform::ServiceState& a = platform::service_state();
    a.set(achievement_state_key("CLEAR_CHALLENGER"), "2026-12-24");
    a.set(achievement_state_key("CLEAR_IRON"), "2026-12-20");
    a.set(kBestScoreKey, "5000");
    platform::profile().set_int("CLEAR_CHALLENGER", 1);
    platform::profile().set_int("BEST_ROUND_IRON", 20);
    platform::profile().set_int("BEST_ROUND_GOLD", 35);
    server().SET_USER();
    settle();

    Device b;  // earlier unlocks of its own, and a better score made offline
    b.use();
    b.state->set(achievement_state_key("CLEAR_IRON"), "2026-11-01");
    b.state->set(achievement_state_key("CLEAR_GOLD"), "2026-12-01");
    b.state->set(kBestScoreKey, "7000");
    b.store->set_int("BEST_ROUND_IRON", 50);  // further on B, and a mode A never played
    b.store->set_int("BEST_ROUND_MASTER", 12);
    server().GET_USER_INFO();
    settle();
    EXPECT_EQ(MNG_GPGS::H()->unlock_date("CLEAR_CHALLENGER"), "2026-12-24");
    EXPECT_EQ(MNG_GPGS::H()->unlock_date("CLEAR_IRON"), "2026-11-01");
    EXPECT_EQ(MNG_GPGS::H()->unlock_date("CLEAR_GOLD"), "2026-12-01");
    EXPECT_EQ(MNG_GPGS::H()->best_score(), 7000);
    EXPECT_EQ(platform::profile().get_int("CLEAR_CHALLENGER"), 1);
    EXPECT_EQ(platform::profile().get_int("BEST_ROUND_IRON"), 50);
    EXPECT_EQ(platform::profile().get_int("BEST_ROUND_GOLD"), 35);
    EXPECT_EQ(platform::profile().get_int("BEST_ROUND_MASTER"), 12);
    // The cloud lacked what only B had: it went up.
    EXPECT_EQ(
        cloud.get("USER/player-one/USER_ACHIEVEMENT"),
        R"({"_DATE":{"CLEAR_IRON":"2026-11-01","CLEAR_GOLD":"2026-12-01","CLEAR_CHALLENGER":"2026-12-24"},)"
        R"("_BEST_SCORE":7000,"_BEST_ROUND":{"IRON":50,"GOLD":35,"MASTER":12}})");

    platform::context().profile = store.get();
    platform::context().service_state = state.get();
    server().GET_USER_INFO();  // A's next launch takes the merge back
    settle();
    EXPECT_EQ(MNG_GPGS::H()->unlock_date("CLEAR_IRON"), "2026-11-01");
    EXPECT_EQ(MNG_GPGS::H()->best_score(), 7000);
    EXPECT_EQ(platform::profile().get_int("BEST_ROUND_IRON"), 50);
    EXPECT_EQ(platform::profile().get_int("BEST_ROUND_GOLD"), 35);
    EXPECT_EQ(platform::profile().get_int("BEST_ROUND_MASTER"), 12);
}

// The prompt lists what differs; equal records ask nothing.
TEST_F(CloudBackupTest, the_keep_which_prompt_shows_what_differs_and_equal_records_ask_nothing) {
    LoopbackCloud cloud;
    connect(cloud.address());
    e.load_scene_now(scenes::kLobbyScene);
    fill_profile(5);
    server().SET_USER();
    settle();
    // Only the experience differs (each side moved on).
    platform::profile().set_int("USER_EXP", 2);
    cloud.put("USER/player-one/USER_INFO/_EXP", "3");
    server().GET_USER_INFO();
    settle();
    ASSERT_TRUE(server().choice_pending());
    auto text = [&](const char* path) {
        engine::Node* n = engine::find_path(e.scene_root(), path);
        return n ? n->get<engine::Label>()->text : std::string("(none)");
    };
    EXPECT_EQ(text("UI_SERVICES/POPUP_CLOUD_CHOICE/LOCAL/LABEL_VALUES"), "경험치 2");
    EXPECT_EQ(text("UI_SERVICES/POPUP_CLOUD_CHOICE/CLOUD/LABEL_VALUES"), "경험치 3");
    server().KEEP_LOCAL();
    settle();

    // This device changed, and the cloud changed the same way: nothing to ask, even on the load
    // button.
    platform::profile().set_int("RELIC_LEVEL_2", 4);
    cloud.put("USER/player-one/USER_RELIC/_RELIC_LEVEL/2", "4");
    server().LOAD_USER();
    settle();
    EXPECT_FALSE(server().choice_pending());
    EXPECT_FALSE(server().local_changed());
    EXPECT_EQ(engine::find_path(e.scene_root(), "POPUP_CLOUD_CHOICE"), nullptr);
}

}  // namespace rimguard::tests
