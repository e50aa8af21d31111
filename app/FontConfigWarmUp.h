#pragma once

#include <thread>

// Where Qt takes its fonts from fontconfig, reading fontconfig's configuration is the longest single
// step before the window can paint its first text. The warm-up reads it on a worker thread while the
// application object connects to the display; wait() returns once it is read, and must come before
// the first font is used, or Qt reads the configuration a second time itself. Elsewhere it does
// nothing.
class FontConfigWarmUp
{
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp &) = delete;
    FontConfigWarmUp &operator=(const FontConfigWarmUp &) = delete;

    void wait();

private:
    std::thread m_worker;
};
