#pragma once

// The economy windows standing alone on the HUD over the fixture world, online through a
// recording transport, with two houses in Aurora.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "data/houses.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "net/economy/economy.hpp"
#include "net/economy/economy_calls.hpp"
#include "ui/online/economy_ui.hpp"
#include "ui/online/online_fixture.hpp"
#include "ui/windows/game_windows_fixture.hpp"

namespace quelmar::test::online {

using test::windows::find_all;
using test::windows::find_each;
using test::windows::find_text;
using test::world::AURORA;

inline constexpr const char* AURORA_HOUSES = R"({"houses": [
  {"id": "aurora_1", "city": "Aurora", "n": 1, "rect": [60, 10, 4, 4], "inside": [[61, 11], [62, 11], [61, 12], [62, 12]],
   "door": [61, 13], "size": 4, "rent": 500},
  {"id": "aurora_2", "city": "Aurora", "n": 2, "rect": [80, 10, 4, 4], "inside": [[81, 11], [82, 11], [81, 12], [82, 12]],
   "door": [81, 13], "size": 4, "rent": 300},
  {"id": "alvorada_1", "city": "Porto Alvorada", "n": 1, "rect": [10, 10, 4, 4], "inside": [[11, 11], [12, 11]],
   "door": [11, 13], "size": 2, "rent": 200}]})";
inline constexpr TilePos OUT_OF_TOWN{60, 40, 7};

class EconomyUITest : public test::hud::HudTest {
protected:
    EconomyUI* ui = nullptr;

    void SetUp() override {
        HudTest::SetUp();
        std::ofstream(dir.path() / "houses.json", std::ios::binary) << AURORA_HOUSES;
        Houses::use_file(dir.path() / "houses.json");
    }
    void TearDown() override {
        HudTest::TearDown();
        Houses::use_file(dir.path() / "none.json");
    }
    void start_ui(TilePos at = AURORA) {
        start_hud();
        net.set_online(true);
        ui = real->add<EconomyUI>(*real);
        ui->build();
        move_to(at);
        sink.sent.clear();
    }
    // A server message as the wire brings it.
    template <typename Call>
    void from_server(Call call) {
        online::from_server(net, std::move(call));
    }
    // Every label's and button's text under the node, in tree order.
    static std::vector<std::string> texts(Node& root) {
        std::vector<std::string> out;
        for (const auto& child : root.children()) {
            if (const auto* label = dynamic_cast<const Label*>(child.get())) {
                out.push_back(label->text());
            } else if (const auto* button = dynamic_cast<const Button*>(child.get())) {
                out.push_back(button->text());
            }
            const std::vector<std::string> deeper = texts(*child);
            out.insert(out.end(), deeper.begin(), deeper.end());
        }
        return out;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    std::vector<std::string> market_texts() { return texts(*ui->market_body); }
    std::vector<std::string> houses_texts() { return texts(*ui->houses_body); }
    std::vector<std::string> arena_texts() { return texts(*ui->arena_body); }
    Button* button(const HUD::Window& window, const std::string& text) {
        return find_text<Button>(*window.panel, text);
    }
    // The economy's calls sent and the saves, by name, with their arguments; the world's own
    // news (moves, looks) left out.
    static bool economy_call(const std::string& name) {
        return name == "c_mail" || name == "c_market" || name == "c_house" || name == "c_arena" || name == "c_save";
    }
    std::vector<std::pair<std::string, Json>> sent() const {
        std::vector<std::pair<std::string, Json>> out;
        for (const Sent& s : sink.sent) {
            if (economy_call(s.call.name)) {
                out.emplace_back(s.call.name, s.call.args);
            }
        }
        return out;
    }
    std::vector<std::string> sent_names() const {
        std::vector<std::string> out;
        for (const auto& [name, args] : sent()) {
            out.push_back(name);
        }
        return out;
    }
    // A line of the window as the HUD's log holds it, in light red.
    static std::string refusal(const std::string& text) { return "[color=#ff9966]" + text + "[/color]"; }
    const std::vector<std::string>& log() { return HUDWindowsTestAccess::lines(*real); }
    // The hero owns the first house of Aurora, with these hidden tiles.
    void own_first_house(Json hidden = Json::array()) {
        net.eco().houses_received(Json{{"aurora_1",
                                        {{"owner_name", game.char_name},
                                         {"guests", Json::array()},
                                         {"paid_until", 1'700'000'000},
                                         {"guild", ""},
                                         {"furn", Json::array()},
                                         {"hidden", std::move(hidden)}}}});
    }
};

}  // namespace quelmar::test::online
