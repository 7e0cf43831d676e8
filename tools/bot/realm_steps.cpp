// The realm's bot steps: stalls, bounties, group arenas and the realm's information.
#include "realm_steps.hpp"

#include <cstdint>

#include "engine/text.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "net/realm/realm.hpp"

namespace quelmar {

namespace {

using Words = std::vector<std::string>;

// Joins the words from the given index with single blanks, so a city or title may have several:
// "arena_3x3 New Town" from 1 gives "New Town". An index at the end gives an empty text.
std::string rest(const Words& w, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < w.size(); ++i) {
        out += (out.empty() ? "" : " ") + w[i];
    }
    return out;
}

std::string sent(bool went) { return went ? "" : "not sent (offline)"; }

const char* const USAGE =
    "the action reads realm info | bounty NAME GOLD | shop_open KEY COUNT PRICE TITLE... | shop_buy OWNER INDEX PRICE | "
    "shop_close | arena_3x3 CITY | arena_ffa CITY | arena_leave | arena_out";

}  // namespace

// Needs at least one word. The words are read now, but the returned step runs later, so its
// captures are copies and the hero's gold and goods are looked at only then.
std::optional<StepRun> realm_step(const Words& w, std::string& error) {
    const std::string& action = w[0];
    // A missing word and a malformed number both give nothing, so the conditions below can test it
    // and then dereference a second reading of the same word.
    const auto number = [&](std::size_t i) { return i < w.size() ? parse_number<std::int64_t>(w[i]) : std::nullopt; };
    if ((action == "info" || action == "shop_close" || action == "arena_leave" || action == "arena_out") && w.size() == 1) {
        return [action](BotContext& bot) { return sent(bot.net().realm().send(action)); };
    }
    if ((action == "arena_3x3" || action == "arena_ffa") && w.size() >= 2) {
        return [action, city = rest(w, 1)](BotContext& bot) { return sent(bot.net().realm().send(action, city)); };
    }
    if (action == "bounty" && w.size() == 3 && number(2)) {
        return [name = w[1], gold = *number(2)](BotContext& bot) -> std::string {
            Game& game = bot.game();
            if (game.gold < gold) {
                return "the hero has " + std::to_string(game.gold) + " gold, not " + std::to_string(gold);
            }
            game.gold -= gold;
            return sent(bot.net().realm().send("bounty", name, gold));
        };
    }
    if (action == "shop_open" && w.size() >= 4 && number(2) && number(3)) {
        return [key = w[1], count = *number(2), price = *number(3), title = rest(w, 4)](BotContext& bot) -> std::string {
            Game& game = bot.game();
            // The count is compared first, so too small a stock is reported before anything is
            // removed.
            if (game.count_item(key) < count || !game.remove_item(key, count)) {
                return "the hero carries fewer than " + std::to_string(count) + " " + key;
            }
            // The stall's goods travel as a list holding one entry: "shop_open KEY 5 20 Fresh
            // fruit" sends the title "Fresh fruit" and [["KEY",5,20,{}]].
            return sent(bot.net().realm().send("shop_open", title, 0,
                                               Json::array({Json::array({key, count, price, Json::object()})})));
        };
    }
    if (action == "shop_buy" && w.size() == 4 && number(2) && number(3)) {
        return [owner = w[1], index = *number(2), price = *number(3)](BotContext& bot) -> std::string {
            Game& game = bot.game();
            if (game.gold < price) {
                return "the hero has " + std::to_string(game.gold) + " gold, not " + std::to_string(price);
            }
            game.gold -= price;
            return sent(bot.net().realm().send("shop_buy", owner, index, Json::array({price})));
        };
    }
    // Known actions with a wrong word count or a bad number also end here, hence the full list of
    // forms.
    error = USAGE;
    return std::nullopt;
}

}  // namespace quelmar
