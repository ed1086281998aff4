#pragma once

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace testSupport {

// A relay, in a thread of its own, between the test's connections and the private server on
// 127.0.0.1: it listens on a free port of 127.0.0.1 and passes each connection it takes on
// from the source address given, so that the server sees the client come from there (another
// loopback address, which the server does not take for the local machine). The path can be
// cut, as a network that falls silent, and brought back.
class TcpRelay
{
public:
    TcpRelay(quint16 serverPort, const char* sourceAddress)
        : m_serverPort(serverPort)
        , m_source(sourceAddress)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof(address);
        if (m_listener < 0
            || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || ::listen(m_listener, 16) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;
    ~TcpRelay()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        closePairs();
        if (m_listener >= 0)
            ::close(m_listener);
    }

    // 0 when the relay could not listen.
    quint16 port() const { return m_port; }

    // Nothing passes either way any more, and connections made meanwhile get no answer.
    void cut() { m_silent = true; }
    // The path is back: the connections of before are gone, as both their ends gave up on
    // them, and new ones pass.
    void mend() { m_mending = true; }

private:
    static sockaddr_in loopback(quint16 port)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    void take()
    {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in source {};
        source.sin_family = AF_INET;
        const sockaddr_in target = loopback(m_serverPort);
        if (server < 0 || ::inet_pton(AF_INET, m_source, &source.sin_addr) != 1
            || ::bind(server, reinterpret_cast<const sockaddr*>(&source), sizeof(source)) != 0
            || ::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0) {
            ::close(client);
            if (server >= 0)
                ::close(server);
            return;
        }
        m_pairs.emplace_back(client, server);
    }

    // Passes what one side sent to the other; false when a side closed.
    static bool pass(int from, int to)
    {
        char buffer[65536];
        const ssize_t got = ::recv(from, buffer, sizeof(buffer), 0);
        if (got <= 0)
            return false;
        for (ssize_t sent = 0; sent < got;) {
            const ssize_t written = ::send(to, buffer + sent, size_t(got - sent), MSG_NOSIGNAL);
            if (written <= 0)
                return false;
            sent += written;
        }
        return true;
    }

    void closePairs()
    {
        for (const auto& [client, server] : m_pairs) {
            ::close(client);
            ::close(server);
        }
        m_pairs.clear();
    }

    void run()
    {
        while (!m_stop) {
            if (m_mending) {
                closePairs();
                m_silent = false;
                m_mending = false;
            }
            if (m_silent) {
                ::usleep(50000);
                continue;
            }
            std::vector<pollfd> watched {{m_listener, POLLIN, 0}};
            for (const auto& [client, server] : m_pairs) {
                watched.push_back({client, POLLIN, 0});
                watched.push_back({server, POLLIN, 0});
            }
            if (::poll(watched.data(), watched.size(), 50) <= 0)
                continue;
            if (watched.front().revents & POLLIN)
                take();
            std::vector<std::pair<int, int>> open;
            for (std::size_t i = 0; i < (watched.size() - 1) / 2; ++i) {
                const auto [client, server] = m_pairs.at(i);
                const short fromClient = watched.at(1 + 2 * i).revents;
                const short fromServer = watched.at(2 + 2 * i).revents;
                const bool alive = (!fromClient || pass(client, server))
                    && (!fromServer || pass(server, client));
                if (alive) {
                    open.emplace_back(client, server);
                } else {
                    ::close(client);
                    ::close(server);
                }
            }
            // Connections taken in this round come after those polled.
            open.insert(open.end(), m_pairs.begin() + (watched.size() - 1) / 2, m_pairs.end());
            m_pairs = std::move(open);
        }
    }

    quint16 m_serverPort = 0;
    const char* m_source = nullptr;
    int m_listener = -1;
    quint16 m_port = 0;
    std::vector<std::pair<int, int>> m_pairs;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_silent {false};
    std::atomic<bool> m_mending {false};
    std::thread m_thread;
};

} // namespace testSupport
