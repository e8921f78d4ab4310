#pragma once

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace vedalin::testing {

// A full disk, as far as this process sees it: no file may grow beyond the
// limit, a write past it fails with EFBIG (SIGXFSZ ignored). Lifted when it
// goes out of scope.
class FileSizeLimit {
public:
    FileSizeLimit() {
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited_), 0);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        lift();
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Files may not grow beyond bytes from now on.
    void set(rlim_t bytes) {
        struct rlimit limit = unlimited_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    void lift() { setrlimit(RLIMIT_FSIZE, &unlimited_); }

private:
    struct rlimit unlimited_ {};
    void (*old_handler_)(int) = nullptr;
};

} // namespace vedalin::testing
