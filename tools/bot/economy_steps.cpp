// The economy's bot steps: market orders, mail, houses and the ranked arena.
#include "economy_steps.hpp"

#include <cstdint>
#include <functional>

#include "data/houses.hpp"
#include "engine/text.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"

namespace quelmar {

namespace {

using Words = std::vector<std::string>;

std::optional<std::int64_t> whole_word(const std::string& word, const char* what, std::string& error) {
    const std::optional<std::int64_t> n = parse_number<std::int64_t>(word);
    if (!n) {
        error = std::string(what) + " must be a whole number, not \"" + word + "\"";
    }
    return n;
}

// What a paying step takes from the hero before its request goes out, as the windows take it.
struct Payment {
    std::string key;
    std::int64_t count = 0;
    std::int64_t gold = 0;
    // A market order holds no rarity: it takes plain pieces only.
    bool plain_only = false;
};

// Takes the payment out of the hero and gives back the goods taken, as they travel; or says
// why it cannot.
std::string take_from_hero(Game& game, const Payment& pay, Json& goods) {
    if (game.gold < pay.gold) {
        return "the hero has " + std::to_string(game.gold) + " gold, not " + std::to_string(pay.gold);
    }
    const std::int64_t held = pay.plain_only ? game.count_plain(pay.key) : game.count_item(pay.key);
    if (!pay.key.empty() && held < pay.count) {
        return "the hero carries fewer than " + std::to_string(pay.count) + " " + pay.key;
    }
    goods = pay.key.empty() ? Json::array() : game.take_pieces(pay.key, pay.count);
    if (!pay.key.empty() && goods.empty()) {
        return "the bag would not give up " + pay.key;
    }
    game.gold -= pay.gold;
    return "";
}

// The payment taken, then the economy's own request with the goods that left the hero.
std::string paid_request(BotContext& bot, const Payment& pay,
                         const std::function<bool(Economy&, const Json& goods)>& send) {
    Json goods;
    if (!bot.net().online()) {
        return "not sent (offline)";
    }
    if (const std::string why = take_from_hero(bot.game(), pay, goods); !why.empty()) {
        return why;
    }
    return send(bot.net().eco(), goods) ? "" : "not sent (offline)";
}

std::string sent_or_not(bool sent) { return sent ? "" : "not sent (offline)"; }

}  // namespace

// "sell|buy KEY N PRICE", "cancel ID", "view KEY".
std::optional<StepRun> market_step(const Words& w, std::string& error) {
    const std::string& action = w[0];
    if ((action == "sell" || action == "buy") && w.size() == 4) {
        const auto n = whole_word(w[2], "the count", error);
        const auto price = n ? whole_word(w[3], "the price", error) : std::nullopt;
        if (!n || !price) {
            return std::nullopt;
        }
        return [sell = action == "sell", key = w[1], n = *n, price = *price](BotContext& bot) {
            const Payment pay = sell ? Payment{key, n, 0, true} : Payment{"", 0, n * price, false};
            return paid_request(bot, pay, [&](Economy& eco, const Json&) {
                return eco.market_order(sell ? "sell" : "buy", key, n, price);
            });
        };
    }
    if (action == "cancel" && w.size() == 2) {
        const auto id = whole_word(w[1], "the order id", error);
        if (!id) {
            return std::nullopt;
        }
        return [id = *id](BotContext& bot) { return sent_or_not(bot.net().eco().market_order("cancel", "", 0, 0, id)); };
    }
    if (action == "view" && w.size() == 2) {
        return [key = w[1]](BotContext& bot) { return sent_or_not(bot.net().eco().market_order("view", key)); };
    }
    error = "the action reads market sell|buy KEY N PRICE, market cancel ID or market view KEY";
    return std::nullopt;
}

// "send NAME KEY N GOLD" (the window's fee of 10 is taken with the gold), "collect", "list".
std::optional<StepRun> mail_step(const Words& w, std::string& error) {
    const std::string& action = w[0];
    if (action == "send" && w.size() == 5) {
        const auto n = whole_word(w[3], "the count", error);
        const auto gold = n ? whole_word(w[4], "the gold", error) : std::nullopt;
        if (!n || !gold) {
            return std::nullopt;
        }
        return [to = w[1], key = w[2], n = *n, gold = *gold](BotContext& bot) {
            return paid_request(bot, Payment{key, n, gold + 10, false},
                                [&](Economy& eco, const Json& goods) { return eco.mail("send", to, goods, gold); });
        };
    }
    if ((action == "collect" || action == "list") && w.size() == 1) {
        return [action](BotContext& bot) { return sent_or_not(bot.net().eco().mail(action)); };
    }
    error = "the action reads mail send NAME KEY N GOLD, mail collect or mail list";
    return std::nullopt;
}

// "ACTION HOUSE [ARG] [KEY N]": "rent" pays the house's rent, "deposit HOUSE KEY N" the goods,
// "place HOUSE [x,y,key,variant]" one piece of that key.
std::optional<StepRun> house_step(const Words& w, std::string& error) {
    if (w.size() < 2) {
        error = "the action reads house ACTION HOUSE [ARG] [KEY N]";
        return std::nullopt;
    }
    const std::string action = w[0];
    const std::string id = w[1];
    std::string arg = w.size() == 3 || w.size() == 5 ? w[2] : "";
    std::string key;
    std::int64_t n = 0;
    if (w.size() >= 4) {
        key = w[w.size() - 2];
        const auto count = whole_word(w.back(), "the count", error);
        if (!count) {
            return std::nullopt;
        }
        n = *count;
    }
    return [action, id, arg, key, n](BotContext& bot) {
        if (action == "rent") {
            const HouseDef& house = Houses::by_id(id);
            if (house.empty()) {
                return "no house \"" + id + "\"";
            }
            return paid_request(bot, Payment{"", 0, house.rent, false},
                                [&](Economy& eco, const Json&) { return eco.house("rent", id); });
        }
        if (action == "deposit") {
            return paid_request(bot, Payment{key, n, 0, false},
                                [&](Economy& eco, const Json& goods) { return eco.house("deposit", id, "", goods); });
        }
        if (action == "place") {
            const std::optional<Json> piece = parse_json(arg);
            if (!piece || !piece->is_array() || piece->size() < 3 || !(*piece)[2].is_string()) {
                return "place needs [x,y,key,variant], not " + arg;
            }
            return paid_request(bot, Payment{(*piece)[2].get<std::string>(), 1, 0, false},
                                [&](Economy& eco, const Json&) { return eco.house("place", id, arg); });
        }
        return sent_or_not(bot.net().eco().house(action, id, arg));
    };
}

// "info", "queue" or "leave".
std::optional<StepRun> arena_step(const Words& w, std::string& error) {
    if (w[0] != "info" && w[0] != "queue" && w[0] != "leave") {
        error = "the action reads arena info|queue|leave";
        return std::nullopt;
    }
    return [action = w[0]](BotContext& bot) { return sent_or_not(bot.net().eco().arena(action)); };
}

}  // namespace quelmar
