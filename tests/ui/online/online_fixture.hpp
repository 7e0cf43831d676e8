#pragma once

// The HUD of an online world on the fixture map, with the online layer: what it sends goes to
// the recording sink, what the server says is the online service's own signals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "map/creature.hpp"
#include "net/core/net.hpp"
#include "net/core/protocol.hpp"
#include "ui/hud/hud_fixture.hpp"
#include "ui/online/online_ui.hpp"

namespace quelmar::test::online {

// Labels and buttons in tree order, leaving out what is on its way out or hidden.
inline void collect(const Node& node, std::vector<const Node*>& out) {
    if (node.is_queued_for_deletion()) {
        return;
    }
    if (const auto* control = dynamic_cast<const Control*>(&node); control != nullptr && !control->is_visible()) {
        return;
    }
    if (dynamic_cast<const Label*>(&node) != nullptr || dynamic_cast<const Button*>(&node) != nullptr) {
        out.push_back(&node);
    }
    for (const auto& child : node.children()) {
        collect(*child, out);
    }
}

inline std::string text_of(const Node* node) {
    if (const auto* label = dynamic_cast<const Label*>(node)) {
        return label->text();
    }
    return static_cast<const Button*>(node)->text();
}

inline std::vector<std::string> texts(const Node& root) {
    std::vector<const Node*> nodes;
    collect(root, nodes);
    std::vector<std::string> out;
    for (const Node* n : nodes) {
        out.push_back(text_of(n));
    }
    return out;
}

inline bool has_text(const Node& root, const std::string& wanted) {
    for (const std::string& t : texts(root)) {
        if (t == wanted) {
            return true;
        }
    }
    return false;
}

inline bool has_part(const Node& root, const std::string& part) {
    for (const std::string& t : texts(root)) {
        if (t.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

inline Button* button(const Node& root, const std::string& label) {
    std::vector<const Node*> nodes;
    collect(root, nodes);
    for (const Node* n : nodes) {
        if (const auto* b = dynamic_cast<const Button*>(n); b != nullptr && b->text() == label) {
            return const_cast<Button*>(b);
        }
    }
    return nullptr;
}

// A server call as the wire brings it to the client.
template <typename Call>
void from_server(Net& net, Call call) {
    net.dispatch(RpcHost::SERVER_ID,
                 RpcCall{std::string(Call::INFO.service), std::string(Call::INFO.name), protocol::encode(call)});
}

class OnlineTest : public hud::HudTest {
protected:
    OnlineUI* ui = nullptr;

    // The hero enters online; the calls the entry sent are forgotten.
    World& start_online(const std::function<void(HUD&)>& prepare = nullptr) {
        net.set_online(true);
        start_hud(prepare);
        ui = real->online_ui;
        EXPECT_NE(ui, nullptr);
        sink.sent.clear();
        return *world;
    }
    // The calls of that name sent to the server, with their arguments.
    std::vector<Json> sent(const std::string& name) const {
        std::vector<Json> out;
        for (const Sent& s : sink.sent) {
            if (s.call.name == name) {
                out.push_back(s.call.args);
            }
        }
        return out;
    }
    // A remote player beside the hero, known by its peer.
    Creature& remote(int peer, const std::string& name, int level = 30, const std::string& guild = "") {
        Creature* c = WorldDevSeam::make_creature(*world, 18);
        c->is_remote = true;
        c->display_name = name;
        c->player_level = level;
        c->guild_name = guild;
        world->place_creature(*c, TilePos{hud::ALVORADA.x + 1, hud::ALVORADA.y, 7});
        world->remotes[peer] = NodeRef<Creature>(c);
        return *c;
    }
    // The log's rich text.
    std::string log() const { return real->log_box->text(); }
    void press(const std::string& label, const Node* root = nullptr) {
        Button* b = button(root != nullptr ? *root : static_cast<const Node&>(*real->root), label);
        ASSERT_NE(b, nullptr) << label;
        b->pressed.emit();
    }
};

}  // namespace quelmar::test::online
