#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/json_util.hpp"
#include "net/web/site_registration.hpp"

namespace quelmar {

class Web;

// The site's share of the main loop: the game's side of the status, and registrations checked
// and stored, each address held to `Web::REG_LIMIT` successes a `Web::REG_WINDOW`.
class WebServer {
public:
    explicit WebServer(Web& owner) : _owner(owner) {}
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    void register_calls() {}
    // {"online", "accounts", "world"}; the site's thread adds what it knows itself.
    Json status() const;
    // {"ok", "msg"}; the password is checked and its hash stored, never shown.
    Json register_account(const SiteRegistration& registration, const std::string& address);

private:
    Web& _owner;
    // Address -> when its successful registrations were made; in memory only.
    std::map<std::string, std::vector<double>> _registered;
};

}  // namespace quelmar
