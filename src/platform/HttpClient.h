#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HttpResponse {
    bool transportOk = false;  // false: no usable answer (network, TLS, time, size, scheme); see error
    long status = 0;           // HTTP status of the final answer (0 without one)
    std::string body;
    std::string error;         // one line: why the transfer failed
};

// One HTTPS GET: what to fetch and how much of it the game is willing to take.
struct HttpRequest {
    std::string url;            // https only; redirects are followed only to https, at most 3
    long timeoutMs = 10000;     // the whole transfer, connection included
    size_t maxBytes = 1 << 20;  // a longer answer is an error and nothing of it is kept
    // Work on the answer that must not cost a frame (decoding a picture, writing a file): run on
    // the worker after the transfer, before the answer is handed to the main thread. It may
    // change the response (a finished body, or an error). It must touch nothing the main thread
    // uses.
    std::function<void(HttpResponse&)> onWorker;
};

// HTTPS downloads through libcurl on a few worker threads, so the frame never waits on the network.
// Answers are handed back on the main thread, at the frame boundary where the app calls Deliver(),
// never in the middle of a step or a widget's callback.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    using Ticket = uint64_t;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The game's client; it lives until the program ends.
    static HttpClient& Shared();

    // Queues the request; `done` runs on the main thread in a later Deliver(). The ticket can
    // cancel the callback (the transfer itself still finishes or times out on the worker).
    Ticket Get(HttpRequest request, Callback done);
    void Cancel(Ticket ticket);
    // Forgets every pending callback (the scene that asked is going away).
    void CancelAll();
    // Runs the callbacks of the answers that have arrived. Main thread only.
    void Deliver();
    // Nothing queued, running or waiting for Deliver().
    bool Idle() const;
    // Grows with every request asked for and every answer handed over (main thread): a caller that
    // sees it unchanged between two frame boundaries knows no answer started anything meanwhile.
    uint64_t Activity() const { return activity_; }
    // Waits until every queued request has finished or `limit` has passed, then Deliver()s. For
    // tests and the headless runner's script commands.
    void Drain(std::chrono::milliseconds limit = std::chrono::seconds(20));

    // Trusts the certificate authorities in this PEM file instead of the system's (the tests'
    // loopback server, --ca-file). "" restores the system's.
    static void SetCaFile(const std::string& pemPath);
    static std::string CaFile();

    // What one transfer does, without the thread: used by the worker, and by tests that check the
    // rules of a single download.
    static HttpResponse Fetch(const HttpRequest& request, const std::string& caFile, const std::atomic<bool>* stop = nullptr);

private:
    struct Job {
        Ticket ticket;
        HttpRequest request;
    };
    struct Finished {
        Ticket ticket;
        HttpResponse response;
    };
    void WorkerLoop();
    // Starts a worker when every one there is busy, up to kWorkers. Called with mutex_ held.
    void StartWorker();
    // Transfers under way at once: a slow host does not hold up the next answers.
    static constexpr int kWorkers = 3;

    mutable std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<Job> queue_;
    std::vector<Finished> arrived_;
    std::vector<std::pair<Ticket, Callback>> waiting_;  // callbacks by ticket, main thread's side
    std::vector<std::thread> workers_;
    int idle_ = 0;  // workers waiting for a job
    std::atomic<bool> stop_{false};
    int running_ = 0;
    Ticket next_ = 1;
    uint64_t activity_ = 0;
};
