#pragma once

#include <string>

#include "net/core/service.hpp"
#include "net/gm/gm_client.hpp"
#include "net/gm/gm_server.hpp"

namespace quelmar {

// Game masters: their accounts and their "/" commands, and what those commands do to a
// player's own hero, which that player's client carries out.
class Gm : public NetService {
public:
    // The help game masters read.
    static constexpr std::string_view HELP =
        "Comandos de GM: /nome NovoNome • /ir x y z • /ir Nome • /trazer Nome • /quem • /aviso texto • /chutar Nome • "
        "/ouro N [Nome] • /item chave [qtd] [Nome] • /nivel N [Nome] • /curar [Nome] • /monstro Nome do Monstro [qtd] • "
        "/buscaritem texto • /buscarmonstro texto";
    static constexpr std::string_view FILE_NAME = "gm-contas.json";

    Gm();
    void register_calls() override;
    // Reads the game-master accounts beside the program, then in the server's folder.
    [[nodiscard]] std::string server_start() override;
    void peer_left(int peer) override;

    // The peer is logged in and its account is a game master's.
    virtual bool is_gm(int peer) const;
    // True when the line was a command and has been handled (the chat then sends nothing),
    // false for ordinary chat.
    virtual bool command(int peer, const std::string& text);

    GmServer& server() { return _server; }

private:
    GmServer _server{*this};
    GmClient _client{*this};
};

}  // namespace quelmar
