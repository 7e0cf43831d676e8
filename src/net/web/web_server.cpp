#include "net/web/web_server.hpp"

#include <algorithm>
#include <iostream>

#include "engine/text.hpp"
#include "net/core/net.hpp"
#include "net/core/net_server.hpp"
#include "net/web/web.hpp"

namespace quelmar {

namespace {

Json answer(bool ok, const std::string& msg) { return Json{{"ok", ok}, {"msg", msg}}; }

}  // namespace

Json WebServer::status() const {
    const Net& net = *_owner.net();
    const auto online = std::count_if(net.players.begin(), net.players.end(),
                                      [](const auto& entry) { return entry.second.in_world; });
    return Json{{"online", online}, {"accounts", net.accounts.size()}, {"world", net.pacific() ? "Pacífico" : "Aberto"}};
}

Json WebServer::register_account(const SiteRegistration& registration, const std::string& address) {
    if (!registration.well_formed || registration.hash.empty()) {
        return answer(false, "Pedido inválido.");
    }
    Net& net = *_owner.net();
    const double now = net._now();
    auto log = _registered.find(address);
    if (log != _registered.end()) {
        std::erase_if(log->second, [now](double at) { return now - at >= Web::REG_WINDOW; });
        if (log->second.empty()) {
            _registered.erase(log);
            log = _registered.end();
        }
    }
    if (log != _registered.end() && log->second.size() >= static_cast<std::size_t>(Web::REG_LIMIT)) {
        return answer(false, "Muitas contas criadas daqui. Tente de novo mais tarde.");
    }
    const std::string email(trim(registration.email));
    if (!email.empty() && !SiteRegistration::valid_email(email)) {
        return answer(false, "E-mail inválido.");
    }
    if (const std::string refusal =
            net.create_hashed_account(registration.acc, registration.pw, registration.salt, registration.hash, email);
        !refusal.empty()) {
        return answer(false, refusal);
    }
    const std::string acc = NetServer::account_key(registration.acc);
    _registered[address].push_back(now);
    std::cout << "SITE conta criada: " << acc << std::endl;
    return answer(true, "Conta " + acc + " criada! Baixe o jogo, clique em Jogar Online e entre com ela.");
}

}  // namespace quelmar
