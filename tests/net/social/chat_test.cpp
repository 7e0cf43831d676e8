// The chat router: cuts, commands, the channels' reach, private lines and the label.
#include <gtest/gtest.h>

#include "net/social/social_world.hpp"

namespace quelmar {
namespace {

using test::SocialWorld;

// The texts of the lines a peer got on a channel.
std::vector<std::string> texts_on(const SocialWorld& w, int peer, const std::string& channel) {
    // A recorded line is an array of channel, sender's label, text and sender's peer id, so index
    // 2 is the text. The order of arrival is kept, and a peer that heard nothing on the channel
    // gives an empty vector.
    std::vector<std::string> out;
    for (const Json& line : w.lines(peer)) {
        if (line[0] == channel) {
            out.push_back(line[2].get<std::string>());
        }
    }
    return out;
}

TEST(Chat, LinesAreCutToTwoHundredCharactersAndBlankLinesDropped) {
    SocialWorld w;
    const int ana = w.join("Ana");
    const int bia = w.join("Bia");
    // Joining sends messages of its own. Dropping them here lets the counts below speak for the
    // chat alone.
    w.forget();
    std::string long_line;
    // The letter takes two bytes, so 250 of them are 500 bytes. A cut at 200 characters keeps 400
    // bytes, which is why the expected text below is substr(0, 400).
    for (int i = 0; i < 250; ++i) {
        long_line += "ã";  // two bytes each: the cut counts characters
    }
    // The blanks around the text fix the order of trim and cut. If the cut came first, the two
    // leading blanks would use up two of the 200 places and only 198 letters would arrive.
    w.chat(ana, "mundo", "  " + long_line + "  ");
    w.chat(ana, "mundo", " \t  ");
    w.chat(ana, "mundo", "");
    // One line for three sends: the two blank ones leave nothing behind. The assertion stops the
    // test here if the list is empty, because the next lines index its first entry.
    ASSERT_EQ(w.lines(bia).size(), 1u);
    EXPECT_EQ(utf8_length(w.lines(bia)[0][2].get<std::string>()), 200u);
    EXPECT_EQ(w.lines(bia)[0], Json::array({"mundo", "Ana", long_line.substr(0, 400), ana}));

    // Line breaks and tabs become blanks before the trim and the cut: one line stays one line.
    w.forget();
    // Passed on raw, the inner line break would let a player's text pose as a server message on
    // its own row. The break at the start and the pair at the end turn into blanks too, and the
    // trim then removes them.
    w.chat(ana, "mundo", "\noi\nSERVIDOR troca: Bia <-> Ana\tfim\r\n");
    EXPECT_EQ(texts_on(w, bia, "mundo"), (std::vector<std::string>{"oi SERVIDOR troca: Bia <-> Ana fim"}));
}

TEST(Chat, ACommandLineIsNeverChatOnAnyChannel) {
    SocialWorld w;
    const int ana = w.join("Ana");
    const int bia = w.join("Bia");
    w.forget();
    // The last entry is a player's name, so the private path is covered along with the five fixed
    // channels.
    for (const char* channel : {"local", "mundo", "comercio", "grupo", "guilda", "Bia"}) {
        w.chat(ana, channel, "/x");
    }
    // The blanks in front are ignored when looking for the slash, so this too is refused as a
    // command and not sent as chat.
    w.chat(ana, "mundo", "  /nome Aldric");
    EXPECT_TRUE(w.lines(ana).empty());
    EXPECT_TRUE(w.lines(bia).empty());
    // Six channels and the indented command make seven notices, and they go to the speaker alone.
    EXPECT_EQ(w.notices(ana), std::vector<std::string>(7, "Comando desconhecido."));
}

TEST(Chat, LocalReachesTenAcrossAndEightUpOnTheSpeakersFloor) {
    SocialWorld w;
    const int ana = w.join("Ana", {30, 30, 7});
    struct Listener {
        const char* name;
        TilePos at;
        bool hears;
    };
    // The speaker stands at 30, 30 on floor 7. Bia (+10, -8) and Caio (-10, +8) are exactly on the
    // limit, Davi is one row past it and Eva, at +11, one column past it. Fabi shares the
    // speaker's tile but not the floor.
    const Listener listeners[] = {
        {"Bia", {40, 22, 7}, true},   // 10 to the side and 8 above
        {"Caio", {20, 38, 7}, true},  // the other corner
        {"Davi", {40, 21, 7}, false},  // 9 above
        {"Eva", {41, 30, 7}, false},
        {"Fabi", {30, 30, 6}, false},  // another floor
    };
    // Filled in the order of the table, so that index i means the same listener in both.
    std::vector<int> peers;
    for (const Listener& l : listeners) {
        peers.push_back(w.join(l.name, l.at));
    }
    w.forget();
    w.chat(ana, "local", "olá");
    EXPECT_EQ(w.lines(ana), (std::vector<Json>{Json::array({"local", "Ana", "olá", ana})})) << "the speaker hears itself";
    for (std::size_t i = 0; i < peers.size(); ++i) {
        EXPECT_EQ(w.lines(peers[i]).size(), listeners[i].hears ? 1u : 0u) << listeners[i].name;
    }
}

TEST(Chat, PrivateLinesFindTheNameInAnyCaseAndTheCopyNamesItAsTheServerSpellsIt) {
    SocialWorld w;
    const int ana = w.join("Ana");
    const int bia = w.join("Bia");
    const int lurker = w.log_in("zeca");  // logged in, never entered: not findable
    w.forget();
    // The channel field doubles as the addressee: a word that is no channel is looked up as a
    // player's name.
    w.chat(ana, "bIA", "oi");
    EXPECT_EQ(w.lines(bia), (std::vector<Json>{Json::array({"privado", "Ana", "oi", ana})}));
    // The sender's copy carries the sender's own id, not Bia's; the addressee appears in the
    // label, with the server's spelling and not the typed one.
    EXPECT_EQ(w.lines(ana), (std::vector<Json>{Json::array({"privado", "para Bia", "oi", ana})}));

    w.forget();
    w.chat(ana, "Zeca", "oi");
    // The notice gives the name back as it was typed. The lurker's peer exists, but logging in is
    // not enough to be found.
    EXPECT_EQ(w.notices(ana), (std::vector<std::string>{"Zeca não está online."}));
    EXPECT_TRUE(w.lines(lurker).empty());
}

TEST(Chat, TwoPlayersWhoseNamesDifferOnlyInCaseEachGetTheirOwnLines) {
    SocialWorld w;
    const int sender = w.join("Caio");
    const int upper = w.join("Ana");
    const int lower = w.join("ana");
    w.forget();
    w.chat(sender, "ana", "para a minúscula");
    w.chat(sender, "Ana", "para a maiúscula");
    // An exact spelling wins over a match that ignores case. This one fits neither name exactly,
    // so either player may get it and the test does not fix which.
    w.chat(sender, "ANA", "para uma delas");
    EXPECT_EQ(texts_on(w, lower, "privado"), (std::vector<std::string>{"para a minúscula"}));
    const std::vector<std::string> to_upper = texts_on(w, upper, "privado");
    ASSERT_FALSE(to_upper.empty());
    // The stray third line may also have landed here, but it was sent later, so the exactly
    // addressed one is still first.
    EXPECT_EQ(to_upper[0], "para a maiúscula");
    EXPECT_EQ(to_upper.size() + texts_on(w, lower, "privado").size(), 3u) << "the third reaches one of them";
}

TEST(Chat, PartyAndGuildChannelsNeedTheirGroup) {
    SocialWorld w;
    const int ana = w.join("Ana");
    const int bia = w.join("Bia");
    const int caio = w.join("Caio");
    w.forget();
    // Ana has neither group yet, so both lines come back as notices and she gets no copy of her
    // own text.
    w.chat(ana, "grupo", "oi");
    w.chat(ana, "guilda", "oi");
    EXPECT_EQ(w.notices(ana), (std::vector<std::string>{"Você não está num grupo.", "Você não está numa guilda."}));
    EXPECT_TRUE(w.lines(ana).empty());

    // Membership for the guild channel is read from the player's record, so setting the name there
    // is enough to make two guilds here.
    w.record(ana).guild = "Lobos";
    w.record(bia).guild = "Lobos";
    w.record(caio).guild = "Corvos";
    w.chat(ana, "guilda", "reunião");
    EXPECT_EQ(w.lines(ana), (std::vector<Json>{Json::array({"guilda", "Ana", "reunião", ana})}));
    // Speaker and member get the identical array; a guild line has no separate copy for its sender
    // as a private one has.
    EXPECT_EQ(w.lines(bia), w.lines(ana));
    EXPECT_TRUE(w.lines(caio).empty());

    // An invitation makes a party of one, whose line reaches only its leader; then the member.
    w.call(ana, "c_party", Json::array({"invite", bia}));
    w.forget();
    w.chat(ana, "grupo", "sozinha");
    EXPECT_EQ(w.lines(ana), (std::vector<Json>{Json::array({"grupo", "Ana", "sozinha", ana})}));
    EXPECT_TRUE(w.lines(bia).empty());
    w.call(bia, "c_party", Json::array({"accept", ana}));
    w.forget();
    w.chat(bia, "grupo", "cheguei");
    EXPECT_EQ(w.lines(ana), (std::vector<Json>{Json::array({"grupo", "Bia", "cheguei", bia})}));
    EXPECT_EQ(w.lines(bia), w.lines(ana));
    EXPECT_TRUE(w.lines(caio).empty());
}

TEST(Chat, AGameMastersLinesCarryTheLabelOnEveryChannel) {
    SocialWorld w;
    const int ana = w.join("Ana");
    const int bia = w.join("Bia");
    // The game master is picked by account and not by name, so the stub is given the account
    // behind Ana's record.
    w.gm->gm_account = w.record(ana).acc;
    w.record(ana).guild = "Lobos";
    w.record(bia).guild = "Lobos";
    // The party and the shared guild are needed before the loop; without them two of the six lines
    // would be refused and missing from the list below.
    w.call(ana, "c_party", Json::array({"invite", bia}));
    w.call(bia, "c_party", Json::array({"accept", ana}));
    w.forget();
    for (const char* channel : {"local", "mundo", "comercio", "grupo", "guilda", "Bia"}) {
        w.chat(ana, channel, "atenção");
    }
    // Bia speaks after the game master and gets no label, so the mark follows the speaker and not
    // the channel.
    w.chat(bia, "mundo", "ok");
    std::vector<std::string> froms;
    // Collected in order of arrival. Bia hears her own world line as well, which makes seven
    // entries, and the line addressed to her name shows up under "privado".
    for (const Json& line : w.lines(bia)) {
        froms.push_back(line[0].get<std::string>() + " " + line[1].get<std::string>());
    }
    EXPECT_EQ(froms, (std::vector<std::string>{"local [GM] Ana", "mundo [GM] Ana", "comercio [GM] Ana", "grupo [GM] Ana", "guilda [GM] Ana",
                                               "privado [GM] Ana", "mundo Bia"}));
}

TEST(Chat, ALineFromOutsideTheWorldIsDropped) {
    SocialWorld w;
    const int bia = w.join("Bia");
    const int outside = w.log_in("ana");
    w.forget();
    w.chat(outside, "mundo", "oi");
    // The check covers what went to any peer, so the outsider does not get so much as a notice.
    EXPECT_TRUE(w.sink.sent.empty());
    (void)bia;
}

// A name cannot pass for the label: it enters as "Aventureiro", numbered as names are.
TEST(Chat, ANameThatFakesTheGameMastersLabelEntersAsAventureiro) {
    SocialWorld w;
    const int first = w.join("[GM] Ana");
    // The label is spotted in any letter case and without a blank after it. Only the start of a
    // name counts, so the next one, with the label at its end, is left alone.
    const int second = w.join("[gM]Bia");
    const int plain = w.join("Ana [GM]");
    EXPECT_EQ(w.record(first).name, "Aventureiro");
    EXPECT_EQ(w.record(second).name, "Aventureiro 2");
    EXPECT_EQ(w.record(plain).name, "Ana [GM]");
    // A player whose name was changed on entry is told the new one; a player who kept theirs hears
    // nothing.
    EXPECT_EQ(w.args_to(second, "s_renamed"), (std::vector<Json>{Json::array({"Aventureiro 2"})}));
    EXPECT_TRUE(w.args_to(plain, "s_renamed").empty());
    // The account's stored character must carry the new name as well as the live record, or the
    // two would disagree.
    EXPECT_EQ(json_text(json_object(w.net().accounts.get(w.record(first).acc), "char"), "name"), "Aventureiro");
}

}  // namespace
}  // namespace quelmar
