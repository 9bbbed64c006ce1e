#include "platform/HttpClient.h"
#include "platform/Log.h"
#include <algorithm>
#include <atomic>
#include <curl/curl.h>

namespace {

std::mutex caMutex;
std::string caFile;

struct Transfer {
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* stop = nullptr;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->stop && *t->stop ? 1 : 0;  // non-zero aborts: the program is ending
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithHttps(const std::string& url) {
    if (url.size() < 8) return false;
    std::string scheme = url.substr(0, 8);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "https://";
}

}  // namespace

// Curl (and its TLS library) is set up before the client exists, so that at exit the client goes
// first: its worker ends, and the TLS library frees that thread's state, before the library's own
// clean-up runs.
HttpClient::HttpClient() { GlobalInit(); }

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& w : workers_)
        if (w.joinable()) w.join();
    // The game's own client goes at exit: curl and its TLS library give back what they hold.
    if (this == &Shared()) curl_global_cleanup();
}

HttpClient& HttpClient::Shared() {
    static HttpClient client;
    return client;
}

void HttpClient::SetCaFile(const std::string& pemPath) {
    std::lock_guard lock(caMutex);
    caFile = pemPath;
}

std::string HttpClient::CaFile() {
    std::lock_guard lock(caMutex);
    return caFile;
}

HttpResponse HttpClient::Fetch(const HttpRequest& request, const std::string& ca, const std::atomic<bool>* stop) {
    HttpResponse out;
    if (!StartsWithHttps(request.url)) {
        out.error = "only https addresses are fetched";
        return out;
    }
    GlobalInit();
    CURL* curl = curl_easy_init();
    if (!curl) {
        out.error = "the download could not be set up";
        return out;
    }
    Transfer t;
    t.maxBytes = request.maxBytes;
    t.stop = stop;
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Only https, for the first address and for every redirect: a redirect can never point the
    // download at a file, a local service or another scheme.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, std::max(1L, request.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, std::min(request.timeoutMs, 10000L)));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A transfer stopped because the program ends does not wait for a name lookup that hangs
    // (a resolver that never answers held the exit for seconds): the lookup's thread is left to
    // finish on its own.
    curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Gleam.io");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    out.status = status;
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        out.error = "the answer is larger than " + std::to_string(request.maxBytes) + " bytes";
    } else if (rc != CURLE_OK) {
        out.error = message[0] ? message : curl_easy_strerror(rc);
    } else {
        out.transportOk = true;
        out.body = std::move(t.body);
    }
    return out;
}

void HttpClient::StartWorker() {
    if (idle_ >= static_cast<int>(queue_.size()) || static_cast<int>(workers_.size()) >= kWorkers) return;
    ++idle_;  // it counts as waiting from the start, so a burst of requests starts no more than needed
    workers_.emplace_back([this] { WorkerLoop(); });
}

HttpClient::Ticket HttpClient::Get(HttpRequest request, Callback done) {
    GlobalInit();  // on the main thread: curl's global set-up is not thread-safe
    const Ticket ticket = next_++;
    ++activity_;
    waiting_.emplace_back(ticket, std::move(done));
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({ticket, std::move(request)});
        StartWorker();
    }
    wake_.notify_one();
    return ticket;
}

void HttpClient::Cancel(Ticket ticket) {
    for (auto& w : waiting_)
        if (w.first == ticket) w.second = nullptr;
}

void HttpClient::CancelAll() {
    for (auto& w : waiting_) w.second = nullptr;
}

void HttpClient::WorkerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            ++running_;
            --idle_;
        }
        HttpResponse response = Fetch(job.request, CaFile(), &stop_);
        if (job.request.onWorker && !stop_) job.request.onWorker(response);
        if (!response.transportOk) response.error = job.request.url + ": " + response.error;
        {
            std::lock_guard lock(mutex_);
            --running_;
            ++idle_;
            arrived_.push_back({job.ticket, std::move(response)});
        }
        finished_.notify_all();
    }
}

void HttpClient::Deliver() {
    std::vector<Finished> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(arrived_);
    }
    for (Finished& f : ready) {
        // The log is the main thread's: failures are written here, not on the worker.
        if (!f.response.transportOk) Log::Warning("download failed: " + f.response.error);
        auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const auto& w) { return w.first == f.ticket; });
        if (it == waiting_.end()) continue;
        Callback done = std::move(it->second);
        waiting_.erase(it);
        ++activity_;
        if (done) done(f.response);  // may queue new downloads
    }
}

bool HttpClient::Idle() const {
    std::lock_guard lock(mutex_);
    return queue_.empty() && running_ == 0 && arrived_.empty();
}

void HttpClient::Drain(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    // Callbacks may start further downloads; keep going until none is left.
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            finished_.wait_until(lock, until, [this] { return queue_.empty() && running_ == 0; });
        }
        Deliver();
        if (Idle() || std::chrono::steady_clock::now() >= until) return;
    }
}
