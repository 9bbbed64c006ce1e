#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A real TLS server on 127.0.0.1 for tests of the game's downloads: a self-signed certificate for
// that address is made when it starts (its PEM file is what the client must trust), it listens on a
// free port and answers one connection at a time from a table of routes.
class LoopbackHttpsServer {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    struct Reply {
        Reply(int s = 200, std::string b = "", std::string type = "application/json", Headers h = {})
            : status(s), body(std::move(b)), contentType(std::move(type)), headers(std::move(h)) {}
        int status;
        std::string body;
        std::string contentType;
        Headers headers;  // e.g. {"Location", "file:///etc/passwd"}
        int delayMs = 0;  // a slow host: the answer starts this long after the request
    };
    LoopbackHttpsServer();
    ~LoopbackHttpsServer();
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    // Exact path match (the query is part of the path); any other path answers 404.
    void Route(const std::string& path, Reply reply);
    std::string BaseUrl() const;          // "https://127.0.0.1:PORT"
    const std::string& CaFile() const { return caFile_; }
    std::vector<std::string> Requests() const;  // paths asked for, in order
    int port() const { return port_; }

private:
    void Serve();
    void Answer(void* ssl);

    std::string folder_, caFile_;
    void* ctx_ = nullptr;  // SSL_CTX
    int listenFd_ = -1, wakeFds_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> routes_;
    std::vector<std::string> requests_;
    std::thread thread_;
};
