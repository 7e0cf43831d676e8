#include "net/social/social_server.hpp"

#include "net/core/core_calls.hpp"
#include "net/core/net.hpp"

namespace quelmar {

void SocialServer::register_calls() {
    _register_chat();
    _register_fights();
    _register_duels();
    _register_parties();
    _register_trades();
    _register_rift();
}

void SocialServer::_notice(int peer, const std::string& text) { _owner.send(peer, protocol::Notice{text}); }

void SocialServer::start_ticks() {
    if (_ticks_started) {
        return;
    }
    _ticks_started = true;
    // First on the 30-s tick: the marks, before foundings, wars, rents and the files.
    _owner.ticks().on(Ticks::Slot::MARKS, [this](double) { _tick_skulls(); });
    _owner.ticks().on(Ticks::Slot::PARTIES, [this](double) { _tick_parties(); });
}

}  // namespace quelmar
