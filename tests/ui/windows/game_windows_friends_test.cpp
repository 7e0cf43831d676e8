// The friends and blocked players window over the fixture world, offline and online.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "ui/windows/game_windows_fixture.hpp"

namespace quelmar {
namespace {

using test::windows::find_all;
using test::windows::find_text;
using test::windows::GameWindowsTest;

// Exercises the friends and blocked lists through the window's methods, its buttons and its text
// field, both offline and online. Changes are read back from the game's two lists, the log and the
// recorded saves. The online tests use no server: queries counts the requests sent, and answer
// feeds a reply in through the network dispatcher as if it had arrived. The order of replies
// matters, because each one is compared with the one before to decide whose arrival or departure
// is announced.
class FriendsWindowTest : public GameWindowsTest {
protected:
    bool has_label(const std::string& text) { return find_text<Label>(*windows->friends.panel, text) != nullptr; }
    Button* button(const std::string& text) { return find_text<Button>(*windows->friends.panel, text); }
    std::size_t queries() const { return sent_named("c_friends"); }
    // The status object, keyed by friend name, travels as the sole argument of the call, so it is
    // wrapped in an array of one.
    void answer(const Json& status) { net.dispatch(1, RpcCall{"Net", "s_friends", Json::array({status})}); }
    std::size_t lines() { return HUDWindowsTestAccess::lines(*real).size(); }
};

TEST_F(FriendsWindowTest, BlanksAndLetterCaseChangeNothing) {
    start_windows();
    // The accented name lets the table below check that the hero's own name is refused in either
    // letter case.
    game.char_name = "Élio";
    windows->add_friend("  Corvo\t");
    EXPECT_EQ(game.friends, (std::vector<std::string>{"Corvo"}));
    EXPECT_NE(last_line().find("Corvo entrou na sua lista de amigos."), std::string::npos);
    EXPECT_EQ(calls, (std::vector<std::string>{"save"}));
    // Nothing happens for any of these: no line, no save.
    const std::size_t before = lines();
    // The inputs cover a friend already listed in other letter cases, with and without blanks
    // around it, then empty and blank text, then the hero's own name.
    for (const char* same : {"corvo", " CORVO ", "", "   ", "élio", "ÉLIO"}) {
        windows->add_friend(same);
    }
    EXPECT_EQ(game.friends, (std::vector<std::string>{"Corvo"}));
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(calls.size(), 1u);
    // Accented capitals fold too.
    windows->add_friend("Ágata");
    windows->add_friend("ágata");
    EXPECT_EQ(game.friends, (std::vector<std::string>{"Corvo", "Ágata"}));
}

TEST_F(FriendsWindowTest, ANameIsNeverOnBothLists) {
    start_windows();
    // Stored in capitals so that the match with the typed troll has to ignore case. The friend is
    // then kept in the spelling that was typed.
    game.blocked = {"TROLL", "Goblin"};
    // Adding a blocked name unblocks it, whatever its case.
    windows->add_friend("troll");
    EXPECT_EQ(game.friends, (std::vector<std::string>{"troll"}));
    EXPECT_EQ(game.blocked, (std::vector<std::string>{"Goblin"}));
    // Blocking a friend removes the friend.
    windows->block(" Troll ");
    EXPECT_TRUE(game.friends.empty());
    EXPECT_EQ(game.blocked, (std::vector<std::string>{"Goblin", "Troll"}));
    EXPECT_NE(last_line().find("Troll foi bloqueado: você não verá mais o chat nem os pedidos dele."), std::string::npos);
    // Already blocked in another case, or blank: nothing.
    windows->block("goblin");
    windows->block("  ");
    EXPECT_EQ(game.blocked, (std::vector<std::string>{"Goblin", "Troll"}));
    // The hero's own name is not refused.
    windows->block("Teste");
    EXPECT_EQ(game.blocked.back(), "Teste");
    // Three saves for five calls: adding troll, blocking Troll and blocking Teste. The repeated
    // goblin and the blank name changed nothing and saved nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"save", "save", "save"}));
}

TEST_F(FriendsWindowTest, OfflineShowsTheNoteAndBareNamesAndAsksNothing) {
    start_windows();
    game.friends = {"Corvo"};
    game.blocked = {"Troll"};
    windows->toggle_friends();
    ASSERT_TRUE(windows->friends.panel->is_visible());
    EXPECT_EQ(windows->friends.title->text(), "Amigos");
    EXPECT_TRUE(windows->any_open());
    EXPECT_TRUE(has_label(
        "Jogando offline: a lista fica salva, mas só mostra quem está online quando você entrar num servidor."));
    EXPECT_TRUE(has_label("Amigos (1)"));
    EXPECT_TRUE(has_label("Corvo"));
    EXPECT_TRUE(has_label("Bloqueados (1)"));
    EXPECT_TRUE(has_label("Troll"));
    // One dot for one friend: the blocked row has no online mark.
    EXPECT_EQ(find_all<Label>(*windows->friends.panel, "●").size(), 1u);
    // Longer than two polling intervals of thirty seconds, so a timer that ran offline would show
    // up in the count.
    run(65);
    windows->add_friend("Bia");
    EXPECT_EQ(queries(), 0u);

    // The field's buttons take its text and empty it; the rows remove their exact name.
    windows->friends_field->set_text("Lobo");
    button("Bloquear")->press();
    EXPECT_EQ(windows->friends_field->text(), "");
    EXPECT_EQ(game.blocked, (std::vector<std::string>{"Troll", "Lobo"}));
    // Rows follow list order, so the first button belongs to Corvo and Bia stays. In the same way,
    // the first Desbloquear below belongs to Troll and leaves Lobo.
    find_all<Button>(*windows->friends.panel, "Remover").front()->press();
    EXPECT_EQ(game.friends, (std::vector<std::string>{"Bia"}));
    find_all<Button>(*windows->friends.panel, "Desbloquear").front()->press();
    EXPECT_EQ(game.blocked, (std::vector<std::string>{"Lobo"}));
    EXPECT_FALSE(has_label("Troll"));
    windows->friends_field->set_text("Ana");
    button("Adicionar")->press();
    EXPECT_EQ(game.friends, (std::vector<std::string>{"Bia", "Ana"}));
    EXPECT_TRUE(has_label("Amigos (2)"));
}

TEST_F(FriendsWindowTest, OpenedByItsKeyAndFromTheSettings) {
    start_windows();
    key(settings.key_of("friends"));
    EXPECT_TRUE(windows->friends.panel->is_visible());
    key(settings.key_of("friends"));
    EXPECT_FALSE(windows->any_open());
    windows->toggle_settings();
    // Going in from the settings swaps windows: settings closes as friends opens.
    settings_button("Amigos e bloqueados…").press();
    EXPECT_FALSE(windows->settings.panel->is_visible());
    EXPECT_TRUE(windows->friends.panel->is_visible());
}

TEST_F(FriendsWindowTest, TypingANameDoesNotWalkTheHero) {
    start_windows();
    windows->toggle_friends();
    windows->friends_field->grab_focus();
    // The lock is read a frame after the focus changes, giving the world a chance to update it.
    frame();
    EXPECT_TRUE(world->input_locked);
    // The field is never told to drop the focus, so closing the window has to be enough to free
    // the keys.
    windows->close_all();
    frame();
    EXPECT_FALSE(world->input_locked);
}

TEST_F(FriendsWindowTest, OnlineRowsFollowTheServersAnswer) {
    start_windows();
    net.set_online(true);
    game.friends = {"Corvo", "Fantasma", "Bia"};
    // Makes 103 friends in all, more than the 100 names that the answer below covers.
    for (int i = 0; i < 100; ++i) {
        game.friends.push_back("Amigo" + std::to_string(i));
    }
    windows->toggle_friends();
    // Opening the window online asks at once, without waiting for the polling interval.
    EXPECT_EQ(queries(), 1u);
    // The server answers the first 100 names; a wrongly typed field counts as absent.
    Json status = Json::object();
    status["Corvo"] = {{"online", false}, {"exists", true}};
    status["Fantasma"] = {{"online", false}, {"exists", false}};
    status["Bia"] = {{"online", true}, {"level", 42}, {"cls", "mago"}};
    // Three named friends and these 97 make 100, so Amigo97 to Amigo99 get no entry and must read
    // as offline. The text in online and the number in exists are not booleans: such a row reads
    // as offline too, not as a character that does not exist.
    for (int i = 0; i < 97; ++i) {
        status["Amigo" + std::to_string(i)] = {{"online", "sim"}, {"exists", 1}};
    }
    answer(status);
    EXPECT_FALSE(has_label("Jogando offline: a lista fica salva, mas só mostra quem está online quando você entrar num servidor."));
    EXPECT_TRUE(has_label("Amigos (103)"));
    EXPECT_TRUE(has_label("Bia  —  nível 42 Mago"));
    EXPECT_TRUE(has_label("Corvo  —  offline"));
    EXPECT_TRUE(has_label("Fantasma  —  personagem não existe"));
    EXPECT_TRUE(has_label("Amigo5  —  offline"));
    EXPECT_TRUE(has_label("Amigo99  —  offline"));
    // Online first: Bia's row leads the list.
    const auto* first = find_all<Label>(*windows->friends.panel, "●").front();
    // Steps from the first dot to its row, whose second child is the name label. The cast is
    // unchecked, so it relies on that layout. Bia was third in the list and leads because she is
    // online.
    EXPECT_EQ(static_cast<const Label&>(*first->parent()->children()[1]).text(), "Bia  —  nível 42 Mago");
}

TEST_F(FriendsWindowTest, PollingAsksEveryThirtySecondsOnlyOnlineWithFriends) {
    start_windows();
    net.set_online(true);
    run(1);
    EXPECT_EQ(queries(), 0u);  // no friends
    game.friends = {"Corvo"};
    run(0.1);
    EXPECT_EQ(queries(), 1u);  // the first frame with friends
    // Together with the 0.1 already run this makes 29.6 seconds, just short of the next request.
    // One more second passes thirty and brings the second one.
    run(29.5);
    EXPECT_EQ(queries(), 1u);
    run(1);
    EXPECT_EQ(queries(), 2u);
    // Adding a friend asks at once besides.
    windows->add_friend("Bia");
    EXPECT_EQ(queries(), 3u);
    net.set_online(false);
    // Two intervals go by offline with friends on the list, and the count stays at 3.
    run(65);
    EXPECT_EQ(queries(), 3u);
}

TEST_F(FriendsWindowTest, OnlyFlipsAreAnnounced) {
    start_windows();
    net.set_online(true);
    game.friends = {"Corvo", "Bia", "Lobo"};
    const std::size_t start = lines();
    // Lobo is left out on purpose of this first answer, so that his later appearance has no
    // earlier state to flip from.
    answer({{"Corvo", {{"online", true}, {"level", 5}, {"cls", "guerreiro"}}}, {"Bia", {{"online", false}}}});
    EXPECT_EQ(lines(), start);  // the first answer announces nobody
    // Bia alone goes from offline to online, hence a single new line. Corvo's change of level is
    // silent, and so is Lobo, who was absent before.
    answer({{"Corvo", {{"online", true}, {"level", 6}, {"cls", "guerreiro"}}},
            {"Bia", {{"online", true}, {"level", 9}, {"cls", "druida"}}},
            {"Lobo", {{"online", true}, {"level", 9}, {"cls", "druida"}}}});
    ASSERT_EQ(lines(), start + 1);
    EXPECT_NE(last_line().find("Amigo Bia entrou no jogo."), std::string::npos);
    // A flag of the wrong type reads as offline: Corvo leaves.
    answer({{"Corvo", {{"online", 1}}}, {"Bia", {{"online", true}}}, {"Lobo", {{"online", true}}}});
    ASSERT_EQ(lines(), start + 2);
    EXPECT_NE(last_line().find("Amigo Corvo saiu do jogo."), std::string::npos);
    // The answer is stored as it came, number included; reading it as offline does not rewrite it.
    EXPECT_EQ(windows->fr_status["Corvo"]["online"], 1);
}

}  // namespace
}  // namespace quelmar
