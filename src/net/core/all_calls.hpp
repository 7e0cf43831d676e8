#pragma once

#include "net/core/core_calls.hpp"
#include "net/core/protocol.hpp"
#include "net/economy/economy_calls.hpp"
#include "net/gm/gm_calls.hpp"
#include "net/guilds/guild_calls.hpp"
#include "net/pve/pve_calls.hpp"
#include "net/realm/realm_calls.hpp"
#include "net/social/social_calls.hpp"

// Every declared call in one list: the server refuses what is not here, the fuzz seeds and the
// bot's raw calls read it, and the checks below hold for all of them at compile time.
namespace quelmar::protocol {

using AllCalls = concat_lists<CoreCalls, SocialCalls, GuildCalls, PveCalls, EconomyCalls, RealmCalls, GmCalls>::type;

static_assert(names_are_unique(AllCalls{}), "two declared calls share a name");
static_assert(all_fields_are_kinds(AllCalls{}), "a field of a declared call is not a bounded kind");

}  // namespace quelmar::protocol
