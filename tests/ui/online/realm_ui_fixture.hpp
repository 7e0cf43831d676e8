#pragma once

// The realm windows in the online HUD over the fixture world: what they send goes to the
// recording sink, what the server says arrives as its calls.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "net/realm/realm.hpp"
#include "net/realm/realm_calls.hpp"
#include "ui/hud/hud_windows_fixture.hpp"
#include "ui/online/online_fixture.hpp"
#include "ui/online/realm_ui.hpp"

namespace quelmar::test::online {

using test::world::AURORA;

inline constexpr TilePos FAR_FROM_TOWN{60, 40, 7};

// One stall as the server lists it.
inline Json stall_of(const std::string& owner, const std::string& title, Json lines, TilePos at = AURORA) {
    return Json{{"owner", owner}, {"title", title}, {"pos", Json::array({at.x, at.y, at.z})}, {"items", std::move(lines)}};
}

// The fort of that row of the table as the server encodes it, its hunting room unknown.
inline Json fort_of(std::size_t row, std::vector<std::pair<std::string, std::int64_t>> points, bool active, double left,
                    double next_in, TilePos site) {
    constexpr double NOW = 1'700'000'000.0;
    FortState state;
    state.points = std::move(points);
    state.active = active;
    state.until = NOW + left;
    state.next = NOW + next_in;
    return FortPublic{&FORTS.at(row), &state, NOW, site, TilePos{-1, -1, -1}}.to_json();
}

class RealmUITest : public OnlineTest {
protected:
    RealmUI* realm = nullptr;

    void start_realm(TilePos at = AURORA) {
        rig.realm->to_wire = true;
        start_online();
        realm = ui->realm_ui;
        ASSERT_NE(realm, nullptr);
        move_to(at);
        sink.sent.clear();
    }
    void stalls(Json list) { from_server(net, protocol::ShopsCall{std::move(list)}); }
    // The realm requests sent, as [action, arg, num, items].
    std::vector<Json> requests() const { return sent("c_realm"); }
    std::vector<std::string> body_texts() const { return online::texts(*realm->body); }
    std::vector<std::string> stall_texts() const { return online::texts(*realm->stall.panel); }
    static bool has(const std::vector<std::string>& lines, const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    const std::vector<std::string>& log_lines() { return HUDWindowsTestAccess::lines(*real); }
    static std::string refusal(const std::string& text) { return "[color=#ff9966]" + text + "[/color]"; }
};

}  // namespace quelmar::test::online
