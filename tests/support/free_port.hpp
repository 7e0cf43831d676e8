#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quelmar::test {

// A port on loopback that nothing of that kind (SOCK_DGRAM, SOCK_STREAM) is bound to right now.
inline int free_port(int kind) {
    const int fd = socket(AF_INET, kind, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

inline int free_udp_port() { return free_port(SOCK_DGRAM); }
inline int free_tcp_port() { return free_port(SOCK_STREAM); }

}  // namespace quelmar::test
