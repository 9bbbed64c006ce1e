/*
 * Keeps the server's tick timings and writes all its figures as text in Prometheus' exposition
 * format. ObserveTick sorts each tick's duration into a bucket as it happens; Text adds the
 * buckets up and prints them with the room lines and the counters as they stand at the call.
 */
#include "server/ServerMetrics.h"
#include <cstdio>
#include <sstream>

// Counts a tick only in the first bucket whose bound it fits, so the bounds must ascend. With
// bounds 0.01 and 0.02, a tick of 0.015 raises the second alone. One longer than every bound
// raises just the count and the sum.
void ServerMetrics::ObserveTick(double seconds) {
    ++tickCount_;
    tickSum_ += seconds;
    for (size_t i = 0; i < kTickBuckets.size(); ++i)
        if (seconds <= kTickBuckets[i]) {
            ++tickBuckets_[i];
            break;
        }
}

namespace {
// A label value in the exposition format: backslash, quote and newline escaped.
std::string Label(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The backslash goes in front and the character itself follows below, so a"b becomes a\"b.
        // A newline is replaced outright, as a raw one would end the sample's line.
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

// Nine significant digits, where a stream would give six by default: 1/60 prints as 0.0166666667.
// The longest result, with sign and exponent, fits the buffer easily.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}
}  // namespace

std::string ServerMetrics::Text() const {
    std::ostringstream o;
    auto head = [&o](const char* name, const char* type, const char* help) {
        o << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n';
    };
    // A metric of one value.
    auto single = [&](const char* name, const char* type, const char* help, auto value) {
        head(name, type, help);
        o << name << ' ' << value << '\n';
    };
    single("gleamio_rooms", "gauge", "Rooms the server runs.", rooms.size());
    int64_t people = 0, bots = 0;
    // The server's totals are summed from the same lines the per-room metrics print, so the two
    // agree within one text.
    for (const RoomLine& r : rooms) people += r.people, bots += r.bots;
    // One line a room of a per-room gauge or counter.
    auto perRoom = [&](const char* name, const char* type, const char* help, auto value) {
        // The head is written once for the whole metric, ahead of its samples, and also when there
        // are no rooms.
        head(name, type, help);
        for (const RoomLine& r : rooms)
            o << name << "{room=\"" << Label(r.name) << "\",mode=\"" << Label(r.mode) << "\"} " << value(r) << '\n';
    };
    perRoom("gleamio_people", "gauge", "People playing, per room.", [](const RoomLine& r) { return r.people; });
    perRoom("gleamio_bots", "gauge", "Roster slots played by bots, per room.", [](const RoomLine& r) { return r.bots; });
    perRoom("gleamio_cells_in_play", "gauge", "Cells of the roster alive now, per room.",
            [](const RoomLine& r) { return r.cells; });
    perRoom("gleamio_rounds_total", "counter", "Rounds begun, per room.", [](const RoomLine& r) { return r.rounds; });
    single("gleamio_people_total", "gauge", "People playing on the server.", people);
    single("gleamio_bots_total", "gauge", "Roster slots played by bots on the server.", bots);
    single("gleamio_peers", "gauge", "Connected peers.", peers);
    // A histogram has several series under one name, so it gets its head alone and its samples are
    // written by hand.
    head("gleamio_tick_seconds", "histogram", "Wall time of one 60 Hz tick of every room.");
    uint64_t cumulative = 0;
    for (size_t i = 0; i < kTickBuckets.size(); ++i) {
        // The format wants each bucket to include all smaller ones: stored counts of 3, 2 and 1
        // print as 3, 5 and 6.
        cumulative += tickBuckets_[i];
        o << "gleamio_tick_seconds_bucket{le=\"" << Number(kTickBuckets[i]) << "\"} " << cumulative << '\n';
    }
    // The last bucket is the count of all ticks, which takes in those longer than every bound and
    // must equal the _count line.
    o << "gleamio_tick_seconds_bucket{le=\"+Inf\"} " << tickCount_ << '\n';
    o << "gleamio_tick_seconds_sum " << Number(tickSum_) << '\n';
    o << "gleamio_tick_seconds_count " << tickCount_ << '\n';
    single("gleamio_late_frames_total", "counter", "Frames begun after their deadline had passed.", lateFrames);
    single("gleamio_received_bytes_total", "counter", "Bytes received, ENet's headers included.", bytesIn);
    single("gleamio_sent_bytes_total", "counter", "Bytes sent, ENet's headers included.", bytesOut);
    single("gleamio_dropped_packets_total", "counter", "Packets dropped over a peer's caps.", droppedPackets);
    single("gleamio_snapshots_total", "counter", "Snapshots sent to people.", snapshots);
    single("gleamio_snapshot_bytes_total", "counter", "Bytes of the snapshots sent, before ENet's headers.", snapshotBytes);
    single("gleamio_discovery_answers_total", "counter", "Discovery queries answered.", discoveryAnswers);
    single("gleamio_draining", "gauge", "1 while the server drains before it stops.", (draining ? 1 : 0));
    return o.str();
}
