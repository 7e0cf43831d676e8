// Scripted scenarios played by several clients against one server: each client prints what it
// saw, for whoever runs them to judge.
#include <iostream>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "engine/format.hpp"
#include "engine/node_ref.hpp"
#include "engine/scene_tree.hpp"
#include "engine/text.hpp"
#include "engine/viewport.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "world/dev/dev_report.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

constexpr std::size_t NOTICE_SHOWN = 160;
constexpr double LEAD_TIME = 6.0;
constexpr double COMMAND_GAP = 1.0;
constexpr double SETTLE = 1.5;
constexpr double PULLED_WAIT = 14.0;
constexpr double CLOSING_WAIT = 4.0;

constexpr double NET_FIRST_LOOK = 3.0;
constexpr double NET_STEP = 2.0;
constexpr double NET_SETTLE = 3.0;
constexpr double NET_B_WAIT = 110.0;
constexpr int NET_DUEL_SECONDS = 40;
constexpr int NET_DUEL_LEAST = 3;
constexpr int NET_FIGHT_SECONDS = 30;
constexpr double NET_AFTER_DUEL = 4.0;
constexpr double NET_CLOSING = 5.0;
constexpr int NET_POTIONS = 3;

std::string position_text(const TilePos& t) {
    return "(" + std::to_string(t.x) + ", " + std::to_string(t.y) + ", " + std::to_string(t.z) + ")";
}

}  // namespace

Task World::_gm_test(std::string role) {
    const NodeRef<World> self(this);
    const std::string tag = "GMT " + role;
    Net& online = net();
    Game& hero = game();
    std::vector<Connection> links;
    links.push_back(online.notice.connect([this, tag](const std::string& text) {
        report_line(tag + " aviso: " + utf8_cut(text, NOTICE_SHOWN));
        // No online layer shows the server's notices in the log yet; the scenario does, so that
        // its picture holds them.
        msg(text);
    }));
    links.push_back(online.chat.connect([tag](const std::string& channel, const std::string& from, const std::string& text) {
        report_line(tag + " chat [" + channel + "] " + from + ": " + text);
    }));
    co_await wait(LEAD_TIME);
    if (self.get() == nullptr) {
        co_return;
    }
    if (role == "a") {
        const std::int64_t gold_before = hero.gold;
        for (const char* command : {"/ajuda", "/quem", "/ouro 500", "/item rubi 2", "/nivel 40", "/curar", "/monstro porco 2",
                                    "/item naoexiste", "/aviso Servidor em teste", "/trazer Bia", "/buscaritem espada"}) {
            online.send_chat("local", command);
            co_await wait(COMMAND_GAP);
            if (self.get() == nullptr) {
                co_return;
            }
        }
        report_line("GMT a ouro +" + std::to_string(hero.gold - gold_before) + " rubis=" +
                    std::to_string(hero.count_item("rubi")) + " nivel=" + std::to_string(hero.level));
        online.send_chat("local", "ola a todos");
        co_await wait(1.0);
        if (self.get() == nullptr) {
            co_return;
        }
        online.send_chat("local", "/ir 100 100 7");
        co_await wait(SETTLE);
        if (self.get() == nullptr) {
            co_return;
        }
        report_line("GMT a posicao depois de /ir: " + position_text(player->tile));
    } else {
        const TilePos before = player->tile;
        online.send_chat("local", "/nome Teodoro");
        co_await wait(SETTLE);
        if (self.get() == nullptr) {
            co_return;
        }
        report_line("GMT b nome agora: " + hero.char_name + " / cabeca: " + player->display_name);
        if (Viewport* vp = viewport()) {
            const std::filesystem::path shot = user_dir() / "hudtest.png";
            vp->capture_next_frame([shot](const Image& image) {
                if (const std::string error = image.save_png(shot.string()); !error.empty()) {
                    std::cerr << "GMT: hudtest.png não gravado em " << shot.string() << ": " << error << '\n';
                }
            });
        }
        online.send_chat("local", "/ouro 999");
        co_await wait(PULLED_WAIT);
        if (self.get() == nullptr) {
            co_return;
        }
        report_line("GMT b ouro=" + std::to_string(hero.gold) + " posicao antes " + position_text(before) + " depois " + position_text(player->tile));
    }
    co_await wait(CLOSING_WAIT);
    if (self.get() != nullptr) {
        tree()->quit(0);
    }
}

// The first remote player in view by peer, and its creature; 0 and null when there is none.
std::pair<int, Creature*> World::_first_remote() const {
    for (const auto& [peer, held] : remotes) {
        if (Creature* c = remote(peer)) {
            return {peer, c};
        }
    }
    return {0, nullptr};
}

Task World::_net_test(std::string role) {
    const NodeRef<World> self(this);
    Net& online = net();
    Game& hero = game();
    co_await wait(NET_FIRST_LOOK);
    if (self.get() == nullptr) {
        co_return;
    }
    std::size_t seen = 0;
    for (const auto& [peer, held] : remotes) {
        seen += remote(peer) != nullptr ? 1 : 0;
    }
    report_line(fmt("NETTEST %s: vejo %zu jogador(es)", role.c_str(), seen));
    online.send_chat("local", fmt("Oi, eu sou %s!", hero.char_name.c_str()));
    online.send_chat("mundo", "Teste do canal mundo");
    if (role != "a") {
        co_await wait(NET_B_WAIT);
        if (self.get() == nullptr) {
            co_return;
        }
        report_line(fmt("NETTEST b fim: ouro=%lld pocoes=%lld hp=%lld guilda=%s", static_cast<long long>(hero.gold),
                        static_cast<long long>(hero.count_item("pocao_vida")), static_cast<long long>(hero.hp),
                        online.my_guild.c_str()));
        tree()->quit(0);
        co_return;
    }
    const int other = _first_remote().first;
    if (other == 0) {
        report_line("NETTEST a: ninguém por perto!");
        tree()->quit(0);
        co_return;
    }
    // The trade: three potions for whatever the other offers.
    online.trade("request", other);
    co_await wait(NET_STEP);
    if (self.get() == nullptr) {
        co_return;
    }
    online.trade("offer", 0, Json::array({Json::array({"pocao_vida", NET_POTIONS})}), 0);
    co_await wait(NET_STEP);
    if (self.get() == nullptr) {
        co_return;
    }
    online.trade("confirm");
    co_await wait(NET_SETTLE);
    if (self.get() == nullptr) {
        co_return;
    }
    report_line(fmt("NETTEST a após troca: pocoes=%lld ouro=%lld", static_cast<long long>(hero.count_item("pocao_vida")),
                    static_cast<long long>(hero.gold)));
    // The duel, fought by the automatic attack; a duel over at once is still waited for.
    online.duel("challenge", other);
    co_await wait(NET_STEP);
    if (self.get() == nullptr) {
        co_return;
    }
    set_target(remote(other));
    for (int second = 1; second <= NET_DUEL_SECONDS; ++second) {
        co_await wait(1.0);
        if (self.get() == nullptr) {
            co_return;
        }
        if (second >= NET_DUEL_LEAST && online.duel_with == 0) {
            break;
        }
    }
    report_line(fmt("NETTEST a após duelo: duelo=%d", online.duel_with));
    co_await wait(NET_AFTER_DUEL);
    if (self.get() == nullptr) {
        co_return;
    }
    // A fight outside a duel, until the target is gone.
    set_target(remote(other));
    for (int second = 0; second < NET_FIGHT_SECONDS && target.get() != nullptr; ++second) {
        co_await wait(1.0);
        if (self.get() == nullptr) {
            co_return;
        }
    }
    report_line(fmt("NETTEST a após PvP: marca=%d", online.my_skull));
    // The guild, with the other invited by the name it shows.
    online.guild("create", "Lobos do Norte");
    co_await wait(NET_STEP);
    if (self.get() == nullptr) {
        co_return;
    }
    if (Creature* them = remote(other)) {
        const std::string shown = them->display_name;
        online.guild("invite", shown.substr(0, shown.find(" — ")));
    }
    co_await wait(NET_SETTLE);
    if (self.get() == nullptr) {
        co_return;
    }
    report_line("NETTEST a guilda=" + online.my_guild);
    co_await wait(NET_CLOSING);
    if (self.get() != nullptr) {
        tree()->quit(0);
    }
}

}  // namespace quelmar
