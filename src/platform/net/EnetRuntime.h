#pragma once

// ENet's global start-up and clean-up, once for all hosts of the process: each host holds one.
class EnetRuntime {
public:
    EnetRuntime();
    ~EnetRuntime();
    EnetRuntime(const EnetRuntime&) = delete;
    EnetRuntime& operator=(const EnetRuntime&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};
