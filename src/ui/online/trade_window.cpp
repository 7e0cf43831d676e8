// The trade window: the own offer from the bag and purse, the partner's, and the exchange.
#include "engine/ui/box_container.hpp"
#include "ui/online/online_ui.hpp"

namespace quelmar {

void OnlineUI::_build_trade() { trade_window = hud._window("Troca", 620); }

void OnlineUI::_on_trade(const Json& /*state*/) {}
void OnlineUI::_on_trade_done(const Json&, std::int64_t, const Json&, std::int64_t) {}
bool OnlineUI::_fit_offer_to_bag() { return false; }
void OnlineUI::_push_offer() {}

}  // namespace quelmar
