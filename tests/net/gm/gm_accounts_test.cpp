// The game masters' file: accounts made from it, existing ones made game masters only with the
// file's own password, malformed entries skipped by name, and both places read in order.
#include <gtest/gtest.h>

#include "engine/files.hpp"
#include "net/gm/gm.hpp"
#include "net/social/social_world.hpp"

namespace quelmar::test {
namespace {

// Entries written by hand share this salt, and their hashes are computed with it, so salt and hash
// in the file belong together.
constexpr const char* SALT = "sal42";

// A world of its own with one ordinary account, ana, already in it. The world is built before the
// constructor body runs, so the login there has a world to use.
struct Accounts {
    Accounts() {
        ana = w.log_in("ana");  // "senha123", a salt of its own
        w.forget();
    }
    std::filesystem::path write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = w.folder / name;
        // EXPECT rather than ASSERT: gtest's ASSERT macros need a function that returns void, and
        // this one returns the path.
        EXPECT_EQ(write_file_atomic(path, text), "");
        return path;
    }
    // An account that does not exist counts as no game master, so a case may ask about names it
    // never created.
    bool gm(const std::string& acc) {
        const Json* account = w.net().accounts.find(acc);
        return account != nullptr && json_bool(*account, "gm");
    }
    // Copies the stored salt and hash, which is how a file shows it knows an existing account's
    // password without holding the password itself.
    Json entry_of(const std::string& acc) {
        const Json& account = w.net().accounts.get(acc);
        return Json{{"salt", json_text(account, "salt")}, {"hash", json_text(account, "hash")}};
    }
    SocialWorld w;
    int ana = 0;
};

TEST(GmAccounts, TheFileMakesGameMastersOnlyOfItsOwnPasswords) {
    const std::string zeca_hash = Net::_hash(SALT, "segredo");
    struct Case {
        std::string what;
        // Built per case from the live world, because ana's salt and hash can only be read once
        // that case's Accounts exists.
        std::function<Json(Accounts&)> file;
        std::vector<std::string> masters;   // accounts that are game masters afterwards
        // The case with a malformed key lists it as written and in lower case, so an account made
        // under a lowered name would fail too.
        std::vector<std::string> absent;    // accounts that do not exist afterwards
        // Searched for as a part of the output, so an empty text matches whatever was printed; an
        // empty err, by contrast, demands silence.
        std::string out;                    // standard output holds it
        std::string err;                    // standard error holds it ("" for nothing)
    };
    const std::vector<Case> cases{
        {"a new account", [&](Accounts&) { return Json{{"zeca", {{"salt", SALT}, {"hash", zeca_hash}}}}; },
         {"zeca"}, {}, "SERVIDOR conta de GM criada: zeca\nSERVIDOR 1 conta(s) de GM\n", ""},
        {"an existing account with the same salt and hash", [](Accounts& a) { return Json{{"ana", a.entry_of("ana")}}; },
         {"ana"}, {}, "SERVIDOR 1 conta(s) de GM\n", ""},
        {"an existing account with another hash",
         [&](Accounts&) { return Json{{"ana", {{"salt", SALT}, {"hash", zeca_hash}}}}; }, {}, {}, "",
         "SERVIDOR gm-contas.json: a conta ana já existe com outra senha; não virou GM\n"},
        {"an entry that is not an object", [&](Accounts&) { return Json{{"zeca", "segredo"}, {"rui", {{"salt", SALT}, {"hash", zeca_hash}}}}; },
         {"rui"}, {"zeca"}, "SERVIDOR conta de GM criada: rui\n", "entrada \"zeca\" ignorada"},
        {"a salt that is not text", [&](Accounts&) { return Json{{"zeca", {{"salt", 42}, {"hash", zeca_hash}}}}; }, {},
         {"zeca"}, "", "entrada \"zeca\" ignorada"},
        {"a hash that is missing", [&](Accounts&) { return Json{{"zeca", {{"salt", SALT}}}}; }, {}, {"zeca"}, "",
         "entrada \"zeca\" ignorada"},
        {"a key that breaks the account rule", [&](Accounts&) { return Json{{"Zeca!", {{"salt", SALT}, {"hash", zeca_hash}}}}; },
         {}, {"Zeca!", "zeca!"}, "", "entrada \"Zeca!\" ignorada"},
        {"a list instead of an object", [&](Accounts&) { return Json::array({"zeca", SALT, zeca_hash}); }, {}, {"zeca"}, "",
         "não é um objeto JSON"},
    };
    for (const Case& c : cases) {
        // Fresh for each case: a flag or account left by one would change what the next one finds.
        Accounts a;
        const std::filesystem::path file = a.write("gm-contas.json", c.file(a).dump());
        // Capturing starts after the login and the file writing, so the texts compared come from
        // the loading alone.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        a.w.net().gm().server().load_accounts({file});
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find(c.out), std::string::npos) << c.what << "\n" << out;
        if (c.err.empty()) {
            EXPECT_EQ(err, "") << c.what;
        } else {
            EXPECT_NE(err.find(c.err), std::string::npos) << c.what << "\n" << err;
        }
        // All three names are checked in every case, so an unlisted one must not be a game master:
        // with another hash for ana the list is empty, and her flag must still be false.
        for (const char* acc : {"ana", "zeca", "rui"}) {
            const bool expected = std::find(c.masters.begin(), c.masters.end(), acc) != c.masters.end();
            EXPECT_EQ(a.gm(acc), expected) << c.what << ": " << acc;
        }
        // Needs its own check, since gm() gives false both for a missing account and for an
        // ordinary one.
        for (const std::string& acc : c.absent) {
            EXPECT_FALSE(a.w.net().accounts.contains(acc)) << c.what << ": " << acc;
        }
        // A made account logs in with the password whose hash the file holds.
        if (c.what == "a new account") {
            const Json& zeca = a.w.net().accounts.get("zeca");
            EXPECT_EQ(json_text(zeca, "salt"), SALT);
            EXPECT_EQ(json_text(zeca, "hash"), zeca_hash);
            // The character part reads as an empty object: loading makes the account, not a
            // character.
            EXPECT_EQ(json_object(zeca, "char"), Json::object());
        }
    }
}

TEST(GmAccounts, BothPlacesAreReadAndTheFlagStaysAfterTheFileForgetsIt) {
    Accounts a;
    const std::filesystem::path beside = a.write("beside.json", Json{{"zeca", {{"salt", SALT}, {"hash", Net::_hash(SALT, "um")}}}}.dump());
    const std::filesystem::path data = a.write("data.json", Json{{"ana", a.entry_of("ana")}}.dump());
    testing::internal::CaptureStdout();
    // The missing file comes first, to show it does not stop the two after it. One creates zeca,
    // the other promotes ana, which gives the total of 2.
    a.w.net().gm().server().load_accounts({a.w.folder / "missing.json", beside, data});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("SERVIDOR 2 conta(s) de GM\n"), std::string::npos) << out;
    EXPECT_TRUE(a.gm("zeca"));
    EXPECT_TRUE(a.gm("ana"));
    // The flag is the account's: a start with no file keeps it, and the chat shows the label.
    testing::internal::CaptureStdout();
    // No paths at all, yet the total is still 2: it counts the flagged accounts, not the entries
    // read.
    a.w.net().gm().server().load_accounts({});
    EXPECT_NE(testing::internal::GetCapturedStdout().find("SERVIDOR 2 conta(s) de GM\n"), std::string::npos);
    // Asks by the id that ana's login returned before the file was loaded, so the flag must reach
    // a player who was already known.
    EXPECT_TRUE(a.w.gm->Gm::is_gm(a.ana));
    EXPECT_FALSE(a.w.gm->Gm::is_gm(a.w.log_in("rui")));
    // An id that came from no login here must give a plain false.
    EXPECT_FALSE(a.w.gm->Gm::is_gm(999));
}

}  // namespace
}  // namespace quelmar::test
