// The bot's step actions: each reads its words once, when the options are read, and then
// calls the client wrapper of `Net` a player's client would call.
#include "actions.hpp"

#include "economy_steps.hpp"
#include "realm_steps.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "engine/text.hpp"
#include "engine/tile_pos.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "net/pve/pve.hpp"

namespace quelmar {

namespace {

using Words = std::vector<std::string>;
using Prepared = std::optional<StepRun>;

// Takes the words from `from` up to but not including `to`, with one blank between them. A `to`
// past the end stops at the last word, and `from` at or past the end gives "". The words were
// split on whitespace, so a run of blanks in a step comes back as one: "chat CHANNEL hi   all"
// sends "hi all".
std::string joined(const Words& words, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to && i < words.size(); ++i) {
        text += (text.empty() ? "" : " ") + words[i];
    }
    return text;
}

// On failure the error names both the value wanted and the word read. Callers read the next value
// only if the one before it succeeded, so the first error is the one reported.
template <typename T>
std::optional<T> number(const std::string& word, std::string_view what, std::string& error) {
    const std::optional<T> n = parse_number<T>(word);
    if (!n) {
        error = std::string(what) + " must be a whole number, not \"" + word + "\"";
    }
    return n;
}

// Parses as the same type that `trade` and `guild` then read, so a word that passes here can be
// dereferenced there without a second check.
bool is_number(const std::string& word) { return parse_number<std::int64_t>(word).has_value(); }

// The peer of a player the server named, for a step that needs one.
std::string unseen(const std::string& name) { return "no player named \"" + name + "\" seen yet"; }

// North, east, south or west, whichever way the step goes furthest.
int facing(const TilePos& from, const TilePos& to) {
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    // No movement has no direction, so the answer is the same 2 that stands for south.
    if (dx == 0 && dy == 0) {
        return 2;
    }
    // A tie between the axes goes to east or west. From (10,10) to (13,7) dx is 3 and dy is -3,
    // which gives 1, east.
    if (std::abs(dx) >= std::abs(dy)) {
        return dx > 0 ? 1 : 3;
    }
    // y grows to the south, so a positive dy faces 2 and a negative one 0.
    return dy > 0 ? 2 : 0;
}

// "KEY:COUNT,KEY:COUNT" as the trade's [key, count] pairs.
std::optional<Json> items_of(const std::string& word, std::string& error) {
    Json items = Json::array();
    std::istringstream in(word);
    // An empty entry between two commas has no colon and is refused, while a single comma at the
    // very end adds no entry. "potion:3,rope:1" becomes [["potion",3],["rope",1]].
    for (std::string entry; std::getline(in, entry, ',');) {
        const std::size_t colon = entry.find(':');
        // The first colon splits the entry, so a key cannot hold one; a colon at 0 would mean an
        // empty key.
        if (colon == 0 || colon == std::string::npos) {
            error = "an item is KEY:COUNT, not \"" + entry + "\"";
            return std::nullopt;
        }
        const auto count = number<std::int64_t>(entry.substr(colon + 1), "an item's count", error);
        if (!count) {
            return std::nullopt;
        }
        items.push_back(Json::array({entry.substr(0, colon), *count}));
    }
    return items;
}

// The tile is read and checked when the options are, but the floor may stay open until the step
// runs.
Prepared move(const Words& w, std::string& error) {
    const auto x = number<int>(w[0], "x", error);
    const auto y = x ? number<int>(w[1], "y", error) : std::nullopt;
    // Without a third word z is -1, which the step reads as the floor the hero is on by then. A
    // negative z that was typed works the same way.
    const auto z = w.size() > 2 && y ? number<int>(w[2], "z", error) : std::optional<int>(-1);
    if (!x || !y || !z) {
        return std::nullopt;
    }
    // The hero's floor is not known yet when z is negative, so x and y are then tested with floor
    // 7.
    if (!in_map_range(*x, *y, *z < 0 ? 7 : *z)) {
        error = "the tile lies outside the map's range";
        return std::nullopt;
    }
    return [x = *x, y = *y, z = *z](BotContext& bot) {
        Game& game = bot.game();
        const TilePos to{x, y, z < 0 ? game.pos.z : z};
        // The direction has to be taken before the position changes; afterwards both differences
        // would be 0 and the hero would face south after every move.
        const int dir = facing(game.pos, to);
        // The local hero moves as well, because later steps measure from it: the next `move` for
        // its direction, `hit` for the monsters within reach.
        game.pos = to;
        bot.net().send_move(to, dir);
        return std::string();
    };
}

Prepared look(const Words&, std::string&) {
    return [](BotContext& bot) {
        // The appearance is taken when the step runs, so it shows what earlier steps did to the
        // hero.
        bot.net().send_look(bot.game().appearance());
        return std::string();
    };
}

Prepared save(const Words&, std::string&) {
    return [](BotContext& bot) {
        // The hero is written out at run time, after the steps before this one, not as it stood
        // when the options were read.
        bot.net().save_character(bot.game().to_dict());
        return std::string();
    };
}

Prepared chat(const Words& w, std::string&) {
    // The first word is the channel and the rest is the text. The table asks for at least two
    // words, so the text holds at least one.
    return [channel = w[0], text = joined(w, 1, w.size())](BotContext& bot) {
        bot.net().send_chat(channel, text);
        return std::string();
    };
}

Prepared attack(const Words& w, std::string& error) {
    const auto dmg = number<std::int64_t>(w[1], "the damage", error);
    // Without a third word the missile is 0. After a bad damage the word is not read, which leaves
    // the damage's error in place.
    const auto missile = w.size() > 2 && dmg ? number<int>(w[2], "the missile", error) : std::optional<int>(0);
    if (!dmg || !missile) {
        return std::nullopt;
    }
    return [name = w[0], dmg = *dmg, missile = *missile](BotContext& bot) {
        // Peers are learned from the server's calls while the bot runs, so the name can only be
        // looked up now. If it is still unknown the step returns the reason and sends nothing.
        const int peer = bot.peer_named(name);
        if (peer == 0) {
            return unseen(name);
        }
        bot.net().send_attack(peer, dmg, missile);
        return std::string();
    };
}

Prepared hurt(const Words& w, std::string& error) {
    const auto real = number<std::int64_t>(w[0], "the damage", error);
    if (!real) {
        return std::nullopt;
    }
    return [real = *real](BotContext& bot) {
        Game& game = bot.game();
        // The inner max makes a negative number cost nothing, and the outer one stops the health
        // at 0. With 30 health, "hurt 50" leaves 0 and "hurt -5" leaves 30.
        game.hp = std::max<std::int64_t>(0, game.hp - std::max<std::int64_t>(0, real));
        // The call carries the number as typed; the limits above touch the local health alone.
        bot.net().send_hurt(real);
        return std::string();
    };
}

Prepared died(const Words& w, std::string&) {
    return [name = w[0]](BotContext& bot) {
        const int peer = bot.peer_named(name);
        if (peer == 0) {
            return unseen(name);
        }
        bot.net().send_died(peer);
        return std::string();
    };
}

Prepared party(const Words& w, std::string&) {
    return [action = w[0], name = w.size() > 1 ? w[1] : std::string()](BotContext& bot) {
        const int peer = name.empty() ? 0 : bot.peer_named(name);
        // Peer 0 has two meanings here: no name was given, which is sent as it is, or the name is
        // unknown, which stops the step.
        if (!name.empty() && peer == 0) {
            return unseen(name);
        }
        bot.net().party(action, peer);
        return std::string();
    };
}

Prepared xp(const Words& w, std::string& error) {
    const auto amount = number<std::int64_t>(w[0], "the experience", error);
    if (!amount) {
        return std::nullopt;
    }
    // The monster's name may hold blanks: "xp 120 Cave Rat" gives 120 and "Cave Rat".
    return [amount = *amount, monster = joined(w, 1, w.size())](BotContext& bot) {
        bot.net().party_xp(amount, monster);
        return std::string();
    };
}

Prepared friends(const Words& w, std::string&) {
    return [names = w](BotContext& bot) {
        // Replaces the whole list instead of adding to it. It is set before the request, which is
        // passed no names itself.
        bot.game().friends = names;
        bot.net().request_friends();
        return std::string();
    };
}

Prepared duel(const Words& w, std::string&) {
    return [action = w[0], name = w[1]](BotContext& bot) {
        const int peer = bot.peer_named(name);
        if (peer == 0) {
            return unseen(name);
        }
        bot.net().duel(action, peer);
        return std::string();
    };
}

// After the action, in any order: a player's name, the items (KEY:COUNT,...) and the gold.
Prepared trade(const Words& w, std::string& error) {
    std::string name;
    Json items = Json::array();
    std::int64_t gold = 0;
    for (std::size_t i = 1; i < w.size(); ++i) {
        // The order of the tests decides what a word is: a whole number is gold, then a colon
        // marks items, and what remains is the name. So "trade offer Bia potion:2 50" and "trade
        // offer 50 potion:2 Bia" read alike, and a name made of digits alone would be read as
        // gold.
        if (is_number(w[i])) {
            gold = *parse_number<std::int64_t>(w[i]);
        } else if (w[i].find(':') != std::string::npos) {
            const std::optional<Json> read = items_of(w[i], error);
            if (!read) {
                return std::nullopt;
            }
            // A second items word replaces the first, as a second number replaces the gold; only a
            // second name is an error.
            items = *read;
        } else if (name.empty()) {
            name = w[i];
        } else {
            error = "a trade names one player, not \"" + name + "\" and \"" + w[i] + "\"";
            return std::nullopt;
        }
    }
    return [action = w[0], name, items, gold](BotContext& bot) {
        // Without a name the call goes out with peer 0; a name that was given must already be
        // known.
        const int peer = name.empty() ? 0 : bot.peer_named(name);
        if (!name.empty() && peer == 0) {
            return unseen(name);
        }
        bot.net().trade(action, peer, items, gold);
        return std::string();
    };
}

Prepared rift(const Words& w, std::string& error) {
    const auto floor_n = number<std::int64_t>(w[0], "the floor", error);
    if (!floor_n) {
        return std::nullopt;
    }
    return [floor_n = *floor_n](BotContext& bot) {
        bot.net().rift_record(floor_n);
        return std::string();
    };
}

// The words between the action and a last whole number are the argument ("create Os Lobos",
// "deposit 500", "invite Bia").
Prepared guild(const Words& w, std::string&) {
    // The size test keeps the action itself from being read as the number. "deposit 500" gives an
    // empty argument and 500; "create Os Lobos" gives "Os Lobos" and 0.
    const bool numbered = w.size() > 1 && is_number(w.back());
    const std::int64_t num = numbered ? *parse_number<std::int64_t>(w.back()) : 0;
    return [action = w[0], arg = joined(w, 1, numbered ? w.size() - 1 : w.size()), num](BotContext& bot) {
        bot.net().guild(action, arg, num);
        return std::string();
    };
}

// "declare GUILD NUM WAGER", "accept GUILD NUM WAGER" or "refuse GUILD"; the guild's name may
// hold blanks.
Prepared war(const Words& w, std::string& error) {
    // A refusal has no numbers, so the words after the action are all the guild's name. It goes
    // out through the plain guild call, not `guild_war`.
    if (w[0] == "refuse") {
        return [other = joined(w, 1, w.size())](BotContext& bot) {
            bot.net().guild("refuse_war", other);
            return std::string();
        };
    }
    if (w[0] != "declare" && w[0] != "accept") {
        error = "the war action is declare, accept or refuse";
        return std::nullopt;
    }
    // The table lets two words through because "refuse" needs no more. The other two actions need
    // four, and the reads from the end below depend on it.
    if (w.size() < 4) {
        error = "war " + w[0] + " takes GUILD NUM WAGER";
        return std::nullopt;
    }
    // The numbers are counted from the end because the name's length varies. "declare Os Lobos 3
    // 500" has five words: 3 is the number, 500 the wager, and the words between the action and
    // the 3 make "Os Lobos".
    const auto num = number<std::int64_t>(w[w.size() - 2], "the number", error);
    const auto wager = num ? number<std::int64_t>(w.back(), "the wager", error) : std::nullopt;
    if (!num || !wager) {
        return std::nullopt;
    }
    // The call has its own words for the two actions, so what was typed is translated here.
    const std::string action = w[0] == "declare" ? "war" : "accept_war";
    return [action, other = joined(w, 1, w.size() - 2), num = *num, wager = *wager](BotContext& bot) {
        // A false result means the call was not sent, and it becomes the reason the step reports.
        return bot.net().guild_war(action, other, num, wager)
                   ? std::string()
                   : std::string("not sent (offline, or the wager is more than the hero's gold)");
    };
}

// COUNT hits of N, half a second apart, each on the nearest monster by id within 9 tiles.
Prepared hit(const Words& w, std::string& error) {
    const auto dmg = number<std::int64_t>(w[0], "the damage", error);
    const auto count = dmg ? number<int>(w[1], "the count", error) : std::nullopt;
    if (!dmg || !count) {
        return std::nullopt;
    }
    if (*count < 1) {
        error = "the count must be at least 1";
        return std::nullopt;
    }
    return [dmg = *dmg, count = *count](BotContext& bot) {
        // The step ends at once and the hits run beside the steps after it. "hit 40 3" due at
        // second 10 strikes at 10, 10.5 and 11.
        bot.repeat(0.5, count, [dmg](BotContext& b) {
            // The target is chosen anew for each hit, so when one monster is gone the next hit
            // goes to another. A hit that finds none still uses up one of COUNT.
            const int sid = b.monster_near(9);
            if (sid == 0) {
                return std::string("no monster in view within 9 tiles");
            }
            b.net().pve().hit(sid, dmg);
            return std::string();
        });
        return std::string();
    };
}

Prepared quit(const Words&, std::string&) {
    return [](BotContext& bot) {
        bot.quit();
        return std::string();
    };
}

}  // namespace

// The table is built on the first call and shared from then on. The two numbers in a row count the
// words after the name, and `prepare_step` checks them before it calls `prepare`. The functions
// index their words on that promise, so a row's minimum must cover the words its function reads
// without a size test.
const std::vector<BotAction>& bot_actions() {
    static const std::vector<BotAction> actions{
        {"move", "move x y [z]", 2, 3, move},
        {"look", "look", 0, 0, look},
        {"save", "save", 0, 0, save},
        {"chat", "chat CHANNEL TEXT", 2, -1, chat},
        {"attack", "attack NAME DMG [MISSILE]", 2, 3, attack},
        {"hurt", "hurt N", 1, 1, hurt},
        {"died", "died NAME", 1, 1, died},
        {"party", "party ACTION [NAME]", 1, 2, party},
        {"xp", "xp N MONSTER", 2, -1, xp},
        {"friends", "friends NAME...", 1, -1, friends},
        {"duel", "duel ACTION NAME", 2, 2, duel},
        {"trade", "trade ACTION [NAME] [KEY:COUNT,...] [GOLD]", 1, 4, trade},
        {"rift", "rift N", 1, 1, rift},
        {"guild", "guild ACTION [ARG] [NUM]", 1, -1, guild},
        {"war", "war declare|accept GUILD NUM WAGER, war refuse GUILD", 2, -1, war},
        {"hit", "hit N COUNT", 2, 2, hit},
        {"market", "market sell|buy KEY N PRICE | cancel ID | view KEY", 1, 4, market_step},
        {"mail", "mail send NAME KEY N GOLD | collect | list", 1, 5, mail_step},
        {"house", "house ACTION HOUSE [ARG] [KEY N]", 2, 5, house_step},
        {"arena", "arena info|queue|leave", 1, 1, arena_step},
        {"realm", "realm ACTION [ARGS...]", 1, -1, realm_step},
        {"quit", "quit", 0, 0, quit},
    };
    return actions;
}

std::optional<StepRun> prepare_step(std::string_view text, std::string& error) {
    Words words;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    if (words.empty()) {
        error = "a step needs an action";
        return std::nullopt;
    }
    const auto& actions = bot_actions();
    // The name must match exactly, upper and lower case included.
    const auto action = std::find_if(actions.begin(), actions.end(), [&](const BotAction& a) { return a.name == words[0]; });
    if (action == actions.end()) {
        error = "no action \"" + words[0] + "\"";
        return std::nullopt;
    }
    // From here the first word is the action's first argument, as the functions expect. `action`
    // points into the table, so the erase does not disturb it.
    words.erase(words.begin());
    const int count = static_cast<int>(words.size());
    // "move 10" has one word where two are needed, so it gets the usage text as its error.
    if (count < action->min_words || (action->max_words >= 0 && count > action->max_words)) {
        error = "the action reads " + std::string(action->usage);
        return std::nullopt;
    }
    return action->prepare(words, error);
}

}  // namespace quelmar
