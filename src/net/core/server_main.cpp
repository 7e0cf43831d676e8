/*
 * Runs the server role of `Net` as a scene node: entering the tree starts it, and a signal only
 * raises a flag that `process` acts on in a later frame, where saving files is allowed.
 */
#include "net/core/server_main.hpp"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <iostream>

#include "engine/scene_tree.hpp"
#include "net/core/net.hpp"

namespace quelmar {

namespace {

std::atomic<bool> close_requested{false};

extern "C" void request_close(int /*signal*/) { close_requested.store(true); }

}  // namespace

ServerMain::ServerMain(Net& net, const UserArgs& args) : Node("ServerMain"), _net(net), _args(args) {}

ServerMain::~ServerMain() { _net.stop_server(); }

void ServerMain::enter_tree() {
    // Handlers go in before the start, so a signal that arrives during it is kept for the first
    // `process`.
    std::signal(SIGINT, request_close);
    std::signal(SIGTERM, request_close);
    const StartResult started = _net.start_server(Net::options_from(_args));
    if (!started) {
        std::cerr << "SERVIDOR não abriu: " << started.reason << '\n';
        tree()->quit(1);
        return;
    }
    std::cout << "Dados em: " << std::filesystem::absolute(_net.save_dir()).string() << '\n'
              << "Para fechar: Ctrl+C (o servidor salva a cada 30 s e quando alguém sai)." << std::endl;
}

void ServerMain::process(double /*dt*/) {
    // The second test keeps the stop from running again in frames that pass before the loop ends.
    if (close_requested.load() && !tree()->quit_requested()) {
        std::cout << "SERVIDOR fechando: gravando os dados" << std::endl;
        _net.stop_server();
        tree()->quit(0);
    }
}

}  // namespace quelmar
