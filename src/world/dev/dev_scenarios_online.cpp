// Scripted scenarios played by several clients against one server: each client prints what it
// saw, for whoever runs them to judge.
#include <iostream>
#include <string>
#include <vector>

#include "engine/files.hpp"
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

}  // namespace quelmar
