// A stand-in for the game in the client-row runner's own tests. With "--server" it opens no
// port but says it did, and closes on SIGTERM as the server does. Otherwise it is a client whose
// "--standin=" picks how it goes wrong: "ok", "abort", "nofim", "sanitizer", "late" (enters after
// "--late=" seconds), "slow" (enters, then takes 60 s to end).
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace {

std::string value_of(int argc, char** argv, std::string_view key) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg.starts_with(key)) {
            return std::string(arg.substr(key.size()));
        }
    }
    return "";
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void pause_for(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

int serve(const std::string& port) {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigprocmask(SIG_BLOCK, &term, nullptr);
    say("SERVIDOR Quelmar aberto na porta " + port + " (substituto)");
    int signal = 0;
    sigwait(&term, &signal);
    say("SERVIDOR fechando: gravando os dados");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--server") {
            return serve(value_of(argc, argv, "--port="));
        }
    }
    const std::string mode = value_of(argc, argv, "--standin=");
    const std::string role = value_of(argc, argv, "--clienttest=");
    if (mode == "late") {
        pause_for(std::atof(value_of(argc, argv, "--late=").c_str()));
    }
    say("LOGIN ok, personagem: (novo)");
    say("Bem-vindo a Quelmar, " + value_of(argc, argv, "--name=") + "! WASD/setas andam.");
    for (int i = 1; i <= 3; ++i) {
        say("ST " + role + " linha " + std::to_string(i));
        pause_for(0.05);
    }
    if (mode == "abort") {
        std::abort();
    }
    if (mode == "sanitizer") {
        std::fprintf(stderr, "==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1\n");
        std::fflush(stderr);
        pause_for(60.0);
    }
    if (mode == "slow") {
        pause_for(60.0);
    }
    if (mode != "nofim") {
        say("ST " + role + " fim");
    }
    return 0;
}
