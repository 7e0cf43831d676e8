#pragma once

#include "net/core/protocol.hpp"

namespace quelmar {

template <typename... Calls>
struct BotCallList {};

// Every declared call, for the check of `--call=`: the protocol's own list replaces this one
// once it has one.
using BotCalls = BotCallList<
    protocol::Login, protocol::Enter, protocol::Save, protocol::Move, protocol::Look, protocol::Chat, protocol::Attack,
    protocol::Hit, protocol::Hurt, protocol::Died, protocol::GuildAction, protocol::Wager, protocol::TradeAction,
    protocol::DuelAction, protocol::RiftRecord, protocol::PartyAction, protocol::PartyXpShare, protocol::FriendsQuery,
    protocol::LoginResult, protocol::Renamed, protocol::Player, protocol::PlayerMove, protocol::PlayerGone,
    protocol::SkullSelf, protocol::ChatLine, protocol::Notice, protocol::StopAttack, protocol::Damage,
    protocol::PlayerHurt, protocol::Death, protocol::DuelRequest, protocol::Duel, protocol::Party,
    protocol::PartyInvite, protocol::PartyXp, protocol::FriendsStatus, protocol::GuildInfo, protocol::GuildInvite,
    protocol::GuildCreated, protocol::TradeRequest, protocol::TradeState, protocol::TradeDone>;

}  // namespace quelmar
