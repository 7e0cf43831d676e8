// The game masters' commands through fake peers: rights from the sender's account alone, each
// command's answers and edge cases, the rename open to everybody, and the kick's delayed drop.
#include <gtest/gtest.h>

#include <algorithm>

#include "net/gm/gm.hpp"
#include "net/social/social_world.hpp"

namespace quelmar::test {
namespace {

// The tables below spell these coordinates out in their expected texts and tp calls, so a change
// here must be made there too. Rui differs from the others in the third coordinate.
constexpr TilePos GIL_AT{20, 20, 7};
constexpr TilePos BIA_AT{30, 25, 7};
constexpr TilePos RUI_AT{40, 40, 8};

// Gil, a game master; Bia and Rui, ordinary players.
struct GmWorld {
    // Rights hang on gm_account, which is set to the account Gil got when joining. The final
    // forget drops what the joins themselves sent, so a test sees only the results of its own
    // command.
    GmWorld() {
        gil = w.join("Gil", GIL_AT);
        bia = w.join("Bia", BIA_AT, 12);
        rui = w.join("Rui", RUI_AT, 3);
        w.gm->gm_account = w.record(gil).acc;
        w.forget();
    }
    // Any name but Gil and Bia gives Rui's id, so a misspelt name in a table would test Rui
    // without a warning.
    int peer(const std::string& who) const { return who == "Gil" ? gil : who == "Bia" ? bia : rui; }
    SocialWorld w;
    int gil = 0;
    int bia = 0;
    int rui = 0;
};

// Takes the text from Gm::HELP, so rewording the help does not break the table.
std::string help() { return std::string(Gm::HELP); }

TEST(GmCommands, EachCommandAnswersAndSendsItsEffect) {
    // The defaults describe a command that only answers its sender. target_notices counts only
    // when the target is someone else, since the sender's own notices are compared in full anyway.
    struct Case {
        std::string from;
        std::string text;
        std::vector<std::string> notices;  // to the sender
        std::string target = "";           // who gets the s_gm, "" for nobody
        Json effect = Json();
        std::vector<std::string> target_notices = {};
    };
    // Amounts are bounded, not refused: 500 potions become 100 and 0 becomes 1, level 500 becomes
    // 300 and -3 becomes 1. Gold that fits 64 bits is cut to 9007199254740991, while a longer
    // number does not parse and gets the usage text. In "/item pocao_vida rui" the second word is
    // no number, so it is the receiver and the amount is 1. An unknown command brings the help
    // only to the game master; Rui gets the bare refusal.
    const std::vector<Case> cases{
        {"Gil", "/ajuda", {help()}},
        {"Gil", "/HELP", {help()}},
        {"Gil", "/gm", {help()}},
        {"Gil", "/quem", {"3 online: Gil (nv 25, 20,20,7), Bia (nv 12, 30,25,7), Rui (nv 3, 40,40,8)"}},
        {"Gil", "/ir 100 100", {}, "Gil", Json::array({"tp", {100, 100, 7}})},
        {"Gil", "/goto 100 100 8", {}, "Gil", Json::array({"tp", {100, 100, 8}})},
        {"Gil", "/ir 100 100 sul", {}, "Gil", Json::array({"tp", {100, 100, 7}})},
        {"Gil", "/ir bia", {}, "Gil", Json::array({"tp", {30, 25, 7}})},
        // Numbers off the map are no tile: read as a name.
        {"Gil", "/ir 70000 5", {"70000 5 não está online."}},
        {"Gil", "/ir 5 5 16", {"5 5 16 não está online."}},
        {"Gil", "/trazer Bia", {}, "Bia", Json::array({"tp", {20, 20, 7}}), {"Um GM trouxe você até ele."}},
        {"Gil", "/puxar Gil", {}},
        {"Gil", "/trazer Zeca", {"Zeca não está online."}},
        {"Gil", "/ouro 500", {"+500 de ouro para Gil."}, "Gil", Json::array({"gold", {500}})},
        {"Gil", "/gold -500 bia", {"+-500 de ouro para Bia."}, "Bia", Json::array({"gold", {-500}})},
        {"Gil", "/ouro 99999999999999999999", {"Uso: /ouro 1000 [Nome]"}},
        {"Gil", "/ouro 9223372036854775807", {"+9007199254740991 de ouro para Gil."}, "Gil",
         Json::array({"gold", {9007199254740991}})},
        {"Gil", "/ouro dez", {"Uso: /ouro 1000 [Nome]"}},
        {"Gil", "/ouro 5 Zeca", {"Zeca não está online."}},
        {"Gil", "/item", {"Uso: /item chave [qtd] [Nome]  (use /buscaritem para achar a chave)"}},
        {"Gil", "/item naoexiste", {"Item \"naoexiste\" não existe. Tente /buscaritem naoexiste"}},
        {"Gil", "/item pocao_vida 500 Bia", {"100x pocao_vida para Bia."}, "Bia", Json::array({"item", {"pocao_vida", 100}})},
        {"Gil", "/item pocao_vida 0", {"1x pocao_vida para Gil."}, "Gil", Json::array({"item", {"pocao_vida", 1}})},
        {"Gil", "/item pocao_vida", {"1x pocao_vida para Gil."}, "Gil", Json::array({"item", {"pocao_vida", 1}})},
        {"Gil", "/item pocao_vida rui", {"1x pocao_vida para Rui."}, "Rui", Json::array({"item", {"pocao_vida", 1}})},
        {"Gil", "/nivel 500", {}, "Gil", Json::array({"level", {300}})},
        {"Gil", "/level -3 Bia", {}, "Bia", Json::array({"level", {1}})},
        {"Gil", "/nivel alto", {"Uso: /nivel 50 [Nome]"}},
        {"Gil", "/curar", {}, "Gil", Json::array({"heal", Json::array()})},
        {"Gil", "/heal bia", {}, "Bia", Json::array({"heal", Json::array()})},
        // Every catalogue name begins with the empty text: an empty name is not found.
        {"Gil", "/monstro", {"Monstro \"\" não existe. Tente /buscarmonstro "}},
        {"Gil", "/monstro naoexiste 2", {"Monstro \"naoexiste\" não existe. Tente /buscarmonstro naoexiste"}},
        // No monsters on this server: the service places none.
        {"Gil", "/spawn rato 3", {"Não dá para criar monstros aqui (cidade/zona protegida ou sem espaço livre)."}},
        {"Gil", "/buscaritem zzzz", {"Itens: nenhum"}},
        {"Gil", "/buscarmonstro zzzz", {"Monstros: nenhum"}},
        {"Gil", "/dança", {"Comando desconhecido. " + help()}},
        {"Gil", "/", {}},
        {"Gil", "/   ", {}},
        // Rights come from the sender's account alone.
        {"Rui", "/ouro 5", {"Comando desconhecido."}},
        {"Rui", "/quem", {"Comando desconhecido."}},
        {"Rui", "/trazer Bia", {"Comando desconhecido."}},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps gold, levels and messages of one command from reaching
        // the next.
        GmWorld g;
        const int from = g.peer(c.from);
        g.w.chat(from, "local", c.text);
        EXPECT_EQ(g.w.notices(from), c.notices) << c.text;
        // All three heroes are looked at, so an effect sent to the wrong one, or to one too many,
        // fails the case.
        for (const std::string who : {"Gil", "Bia", "Rui"}) {
            const std::vector<Json> effects = g.w.args_to(g.peer(who), "s_gm");
            if (who == c.target) {
                // Comparing with a list of one also catches an effect sent twice.
                EXPECT_EQ(effects, std::vector<Json>{c.effect}) << c.text;
                if (who != c.from) {
                    EXPECT_EQ(g.w.notices(g.peer(who)), c.target_notices) << c.text;
                }
            } else {
                EXPECT_TRUE(effects.empty()) << c.text << " to " << who;
            }
            // A command is never chat.
            EXPECT_TRUE(g.w.lines(g.peer(who)).empty()) << c.text << " to " << who;
        }
    }
}

TEST(GmCommands, AnnouncementsAndSearchesReachTheirReaders) {
    GmWorld g;
    // The runs of spaces check that the words are joined again with single ones: "Servidor em
    // teste" arrives as "Servidor em teste".
    g.w.chat(g.gil, "local", "/aviso   Servidor em  teste");
    for (const int peer : {g.gil, g.bia, g.rui}) {
        // The line comes from "sistema" with an empty sender, and the game master's name stands in
        // the text. Rui gets it too, although he is at a different third coordinate.
        EXPECT_EQ(g.w.lines(peer), std::vector<Json>{Json::array({"sistema", "", "[GM Gil] Servidor em teste", 0})});
    }
    // Without this the first announcement would still be among Bia's lines and the empty one could
    // not be shown to send nothing.
    g.w.forget();
    g.w.chat(g.gil, "local", "/anuncio");
    EXPECT_TRUE(g.w.lines(g.bia).empty());

    // Upper case on purpose: the search has to find the key espada_longa all the same.
    g.w.chat(g.gil, "local", "/buscaritem ESPADA");
    g.w.chat(g.gil, "local", "/buscaritem");
    const std::vector<std::string> found = g.w.notices(g.gil);
    // Stops the test here if an answer is missing, because the lines below index both.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0].starts_with("Itens: ")) << found[0];
    EXPECT_NE(found[0].find("espada_longa ("), std::string::npos) << found[0];
    // At most 15: every item matches the empty text.
    EXPECT_EQ(std::count(found[1].begin(), found[1].end(), ')'), 15) << found[1];
}

TEST(GmCommands, MonsterNamesResolveExactThenIgnoringCaseThenByTheirBeginning) {
    EXPECT_EQ(GmServer::monster_named("Rato Gigante"), "Rato Gigante");
    EXPECT_EQ(GmServer::monster_named("rato gigante"), "Rato Gigante");
    // The beginning is enough, and it is compared without regard to case as well, as "RATO G"
    // shows.
    EXPECT_EQ(GmServer::monster_named("rato"), "Rato Gigante");
    EXPECT_EQ(GmServer::monster_named("RATO G"), "Rato Gigante");
    // A bare number names no monster, and the empty string is the answer for not found.
    EXPECT_EQ(GmServer::monster_named("3"), "");
    EXPECT_EQ(GmServer::monster_named(""), "");
    EXPECT_EQ(GmServer::monster_named("naoexiste"), "");
}

TEST(GmCommands, TheServerLogsEveryCommandOfAGameMaster) {
    GmWorld g;
    testing::internal::CaptureStdout();
    // Gil's command names Bia and not Rui, so a "Rui" anywhere in the output could only come from
    // Rui's own refused command, which must leave no log line.
    g.w.chat(g.gil, "local", "/ouro 500 Bia");
    g.w.chat(g.rui, "local", "/ouro 500");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("SERVIDOR GM Gil: /ouro 500 Bia\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Rui"), std::string::npos) << out;
}

TEST(GmKick, TheDropComesHalfASecondLaterAndOnlyForTheSameLogin) {
    GmWorld g;
    std::vector<int> dropped;
    // Replaces the real drop with a list of peer ids, so the test can tell when a drop comes and
    // how often.
    g.w.net().gm().server().drop_connection = [&](int peer) { dropped.push_back(peer); };
    g.w.chat(g.gil, "local", "/chutar bia");
    // Both notices are there at once, while the drop itself is still waiting.
    EXPECT_EQ(g.w.notices(g.bia), std::vector<std::string>{"Você foi desconectado por um GM."});
    EXPECT_EQ(g.w.notices(g.gil), std::vector<std::string>{"Bia foi desconectado."});
    // 0.4 seconds is short of the half second and 0.6 is past it, so the drop has to fall between
    // the two checks.
    g.w.run(0.4, 0.1);
    EXPECT_TRUE(dropped.empty());
    g.w.run(0.2, 0.1);
    EXPECT_EQ(dropped, std::vector<int>{g.bia});
    // Two more seconds show that a finished drop is not repeated.
    g.w.run(2.0);
    EXPECT_EQ(dropped, std::vector<int>{g.bia});

    // A kicked player who leaves on his own is not dropped again, nor is a new login that
    // the same connection id gets within the half second.
    g.w.chat(g.gil, "local", "/kick Rui");
    // Rui leaves while his drop is still pending; when its time comes there is nobody to drop, and
    // the list must stay as it was.
    g.w.net().detach_peer(g.rui);
    g.w.run(1.0);
    g.w.chat(g.gil, "local", "/chutar Gil");
    g.w.run(1.0);
    EXPECT_EQ(dropped, std::vector<int>{g.bia});
    // A game master who kicks himself gets neither a notice nor a drop: the last notice is still
    // the one about Rui.
    EXPECT_EQ(g.w.notices(g.gil).back(), "Rui foi desconectado.");

    g.w.forget();
    g.w.chat(g.gil, "local", "/chutar Rui");
    EXPECT_EQ(g.w.notices(g.gil), std::vector<std::string>{"Rui não está online."});
}

TEST(GmKick, ALoginThatTookTheKickedPeersIdIsNotDropped) {
    GmWorld g;
    std::vector<int> dropped;
    g.w.net().gm().server().drop_connection = [&](int peer) { dropped.push_back(peer); };
    g.w.chat(g.gil, "local", "/chutar Bia");
    // Another account now holds the id: the drop was meant for Bia's login.
    g.w.net().players[g.bia].acc = "outra";
    g.w.run(1.0);
    EXPECT_TRUE(dropped.empty());
}

TEST(GmRename, OnlyThePlaceholderNameChangesUnlessAGameMasterAsks) {
    struct Case {
        std::string hero;     // the caller's name before
        bool master;
        std::string text;
        std::string notice;
        std::string after;    // the caller's name after
    };
    const std::string done_prefix = "Pronto! Agora você se chama ";
    // "Aventureiro 2" counts as a placeholder like the plain name. Length is measured in
    // characters, not bytes: the name made of Â passes although each takes two bytes in UTF-8.
    // "Aventureiro Rico" has just 16 characters and is refused for its beginning, not its length.
    // A space or an apostrophe may stand inside, but an apostrophe may not come first. Without a
    // name the command counts as unknown.
    const std::vector<Case> cases{
        {"Aventureiro 2", false, "/NOME Aldric", done_prefix + "Aldric.", "Aldric"},
        {"Aventureiro", false, "/Nome   Ândréa  ", done_prefix + "Ândréa.", "Ândréa"},
        {"Aventureiro", false, "/nome D'Arc Ruiva", done_prefix + "D'Arc Ruiva.", "D'Arc Ruiva"},
        {"Aventureiro", false, "/nome ÂÂÂÂÂÂÂÂÂÂÂÂÂÂÂÂ", done_prefix + "ÂÂÂÂÂÂÂÂÂÂÂÂÂÂÂÂ.", "ÂÂÂÂÂÂÂÂÂÂÂÂÂÂÂÂ"},
        {"Aldric", false, "/nome Teodoro", "Só dá para trocar o nome de quem ficou como \"Aventureiro\".", "Aldric"},
        {"Aldric", true, "/nome Teodoro", done_prefix + "Teodoro.", "Teodoro"},
        {"Aventureiro", false, "/nome Aventureiro Rico", "Nome inválido: use de 3 a 16 letras. Ex.: /nome Aldric", "Aventureiro"},
        {"Aventureiro", false, "/nome Al", "Nome inválido: use de 3 a 16 letras. Ex.: /nome Aldric", "Aventureiro"},
        {"Aventureiro", false, "/nome ABCDEFGHIJKLMNOPQ", "Nome inválido: use de 3 a 16 letras. Ex.: /nome Aldric", "Aventureiro"},
        {"Aventureiro", false, "/nome 'Aldric", "Nome inválido: use de 3 a 16 letras. Ex.: /nome Aldric", "Aventureiro"},
        {"Aventureiro", false, "/nome Ald3ric", "Nome inválido: use de 3 a 16 letras. Ex.: /nome Aldric", "Aventureiro"},
        {"Aventureiro", false, "/nome Aldr€c", "Nome inválido: use de 3 a 16 letras. Ex.: /nome Aldric", "Aventureiro"},
        {"Aventureiro", false, "/nome [GM] Zé", "Nome inválido: use de 3 a 16 letras. Ex.: /nome Aldric", "Aventureiro"},
        {"Aventureiro", false, "/nome Bia", "Esse nome já existe no servidor.", "Aventureiro"},
        {"Aventureiro", false, "/nome", "Comando desconhecido.", "Aventureiro"},
    };
    for (const Case& c : cases) {
        SocialWorld w;
        // Holds the name that the "/nome Bia" case asks for, so that case meets a name already
        // taken.
        w.join("Bia", BIA_AT);
        const int me = w.join(c.hero, GIL_AT);
        // Stands one tile from the caller, near enough to be sent the hero's record after a
        // rename.
        const int watcher = w.join("Rui", {21, 20, 7});
        if (c.master) {
            w.gm->gm_account = w.record(me).acc;
        }
        w.forget();
        // Starts after the joins, so the captured text holds only what the command prints.
        testing::internal::CaptureStdout();
        w.chat(me, "local", c.text);
        // Taken back before the checks, because gtest prints its failures to stdout and they would
        // be swallowed.
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(w.notices(me), std::vector<std::string>{c.notice}) << c.text;
        EXPECT_EQ(w.record(me).name, c.after) << c.text;
        const bool renamed = c.after != c.hero;
        // The name is kept in the live record and in the account's saved hero; a refused rename
        // must leave both alone.
        EXPECT_EQ(json_text(json_object(w.account_of(me), "char"), "name"), c.after) << c.text;
        EXPECT_EQ(w.args_to(me, "s_renamed").size(), renamed ? 1u : 0u) << c.text;
        if (!renamed) {
            continue;
        }
        EXPECT_EQ(w.args_to(me, "s_renamed")[0], Json::array({c.after})) << c.text;
        // The new name goes to the caller's account and the old one is given up, which frees it
        // for another player.
        EXPECT_EQ(w.net().name_owner.at(c.after), w.record(me).acc) << c.text;
        EXPECT_FALSE(w.net().name_owner.contains(c.hero)) << c.text;
        EXPECT_NE(out.find("SERVIDOR renomeado: " + c.hero + " -> " + c.after + "\n"), std::string::npos) << out;
        // Those who see the hero learn the new name.
        const std::vector<Json> seen = w.args_to(watcher, "s_player");
        // Calling back() on an empty list is undefined, so the case has to end here if nothing
        // arrived.
        ASSERT_FALSE(seen.empty()) << c.text;
        EXPECT_EQ(json_text(seen.back()[1], "name"), c.after) << c.text;
    }
}

}  // namespace
}  // namespace quelmar::test
