#include "app/FontConfigWarmUp.h"

#include <system_error>

#ifdef ORVANE_FONTCONFIG_WARM_UP
#include <fontconfig/fontconfig.h>
#endif

FontConfigWarmUp::FontConfigWarmUp()
{
#ifdef ORVANE_FONTCONFIG_WARM_UP
    // The same default configuration that Qt's font database asks fontconfig for.
    try {
        m_worker = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to spare: Qt reads the configuration itself, as it would without the warm-up.
    }
#endif
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    wait();
}

void FontConfigWarmUp::wait()
{
    if (m_worker.joinable())
        m_worker.join();
}
