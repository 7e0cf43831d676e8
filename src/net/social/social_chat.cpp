// The chat router: a line goes to the game-master commands first, then to whom its channel reaches.
#include <cstdlib>

#include "engine/text.hpp"
#include "net/core/net.hpp"
#include "net/gm/gm.hpp"
#include "net/social/social_server.hpp"

namespace quelmar {

namespace {

// The reach is a rectangle on the speaker's own floor, edges included. The 64-bit step keeps the
// difference of two far-apart coordinates from overflowing.
bool within_local_reach(const PeerRecord& speaker, const PeerRecord& listener) {
    return speaker.pos.z == listener.pos.z &&
           std::abs(static_cast<std::int64_t>(speaker.pos.x) - listener.pos.x) <= SocialServer::LOCAL_X &&
           std::abs(static_cast<std::int64_t>(speaker.pos.y) - listener.pos.y) <= SocialServer::LOCAL_Y;
}

}  // namespace

// Looks at the first three characters in any case, so "[Gm]Ana" is caught and "Gmina" is not.
// Shorter names are fine, as substr stops at the end.
bool SocialServer::fakes_gm_label(std::string_view name) { return to_lower(name.substr(0, 3)) == "[gm"; }

void SocialServer::_register_chat() {
    // The handler holds this, so the object must live as long as the registration.
    _owner.on<protocol::Chat>([this](const protocol::Chat& c) { c_chat(c); });
}

void SocialServer::c_chat(const protocol::Chat& call) {
    Net& net = _owner;
    const int sender = net._sender();
    const PeerRecord* me = net._p(sender);
    if (me == nullptr || !me->in_world) {
        return;
    }
    // The decoder has already blanked the control characters, so the line stays one line.
    const std::string text = utf8_cut(trim(call.text.value), CHAT_CHARS);
    // A line taken as a command ends here and reaches no channel.
    if (text.empty() || net.gm().command(sender, text)) {
        return;
    }
    const std::string label = (net.gm().is_gm(me->acc) ? "[GM] " : "") + me->name;
    const std::string& channel = call.channel.value;
    const auto line = [&](const std::string& on, const std::string& from = std::string()) {
        return protocol::ChatLine{on, from.empty() ? label : from, text, sender};
    };

    // The speaker is within their own reach and so gets the line back too.
    if (channel == "local") {
        std::vector<int> near;
        for (const auto& [peer, record] : net.players) {
            if (record.in_world && within_local_reach(*me, record)) {
                near.push_back(peer);
            }
        }
        net.send_many(near, line("local"));
    } else if (channel == "mundo" || channel == "comercio") {
        net._broadcast_chat(channel, label, text, false, sender);
    } else if (channel == "grupo") {
        const int party = _party_of(sender);
        if (party < 0) {
            _notice(sender, "Você não está num grupo.");
            return;
        }
        net.send_many(_party_members(party), line("grupo"));
    } else if (channel == "guilda") {
        if (me->guild.empty()) {
            _notice(sender, "Você não está numa guilda.");
            return;
        }
        std::vector<int> members;
        for (const auto& [peer, record] : net.players) {
            // Goes by guild alone, wherever the member stands, and includes the speaker.
            if (record.guild == me->guild) {
                members.push_back(peer);
            }
        }
        net.send_many(members, line("guilda"));
    } else {
        // Any other channel is read as a player's name; peer 0 means nobody by that name is
        // online.
        const int to = net._peer_by_name(channel);
        if (to == 0) {
            _notice(sender, channel + " não está online.");
            return;
        }
        net.send(to, line("privado"));
        // The speaker's own copy is labelled with the receiver, to show whom the line went to.
        net.send(sender, line("privado", "para " + net._p(to)->name));
    }
}

}  // namespace quelmar
