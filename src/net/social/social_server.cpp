#include "net/social/social_server.hpp"

#include "net/core/core_calls.hpp"
#include "net/core/net.hpp"

namespace quelmar {

void SocialServer::register_calls() {
    _register_chat();
    _register_fights();
    _register_duels();
}

void SocialServer::_notice(int peer, const std::string& text) { _owner.send(peer, protocol::Notice{text}); }

void SocialServer::start_ticks() {
    if (_ticks_started) {
        return;
    }
    _ticks_started = true;
    // First on the 30-s tick: the marks, before foundings, wars, rents and the files.
    _owner.ticks().on(Ticks::Slot::MARKS, [this](double) { _tick_skulls(); });
}

// --- parties and trades, until their half lands: nobody is in one

int SocialServer::_party_of(int /*peer*/) const { return -1; }

std::vector<int> SocialServer::_party_members(int /*id*/) const { return {}; }

void SocialServer::_party_leave(int /*peer*/) {}

int SocialServer::_trade_of(int /*peer*/) const { return -1; }

void SocialServer::_trade_cancel(int /*id*/, const std::string& /*why*/) {}

}  // namespace quelmar
