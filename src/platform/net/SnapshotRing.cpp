/*
 * Keeps each snapshot in the slot of its frame modulo kSize, so frame 40 replaces frame 8 and Find
 * must compare the stored frame.
 */
#include "platform/net/SnapshotRing.h"

void SnapshotRing::Store(const Snapshot& s) {
    const size_t i = s.frame % kSize;
    slots_[i].frame = s.frame;
    slots_[i].entities.assign(s.entities.begin(), s.entities.end());
    used_[i] = true;
}

const Snapshot* SnapshotRing::Find(uint32_t frame) const {
    const size_t i = frame % kSize;
    if (frame == 0 || !used_[i] || slots_[i].frame != frame) return nullptr;
    return &slots_[i];
}

void SnapshotRing::Clear() { used_.fill(false); }
