#pragma once

#ifndef _WIN32
#include <csignal>

#include <sys/resource.h>

// While it lives, no file of this process may grow beyond limite bytes: a write past it fails
// with EFBIG as on a full disk (the signal that would end the process is ignored meanwhile).
class TDisquePlein
{
public:
    explicit TDisquePlein(rlim_t limite)
    {
        getrlimit(RLIMIT_FSIZE, &avant_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit plein = avant_;
        plein.rlim_cur = limite;
        setrlimit(RLIMIT_FSIZE, &plein);
    }
    ~TDisquePlein()
    {
        setrlimit(RLIMIT_FSIZE, &avant_);
        std::signal(SIGXFSZ, signal_);
    }
    TDisquePlein(const TDisquePlein&) = delete;
    TDisquePlein& operator=(const TDisquePlein&) = delete;

private:
    rlimit avant_{};
    void (*signal_)(int) = nullptr;
};
#endif
