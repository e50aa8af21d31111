#include "app/FontConfigWarmUp.h"

#ifdef ORVANE_FONTCONFIG_WARM_UP
#include <fontconfig/fontconfig.h>
#endif

FontConfigWarmUp::FontConfigWarmUp()
{
#ifdef ORVANE_FONTCONFIG_WARM_UP
    // The same default configuration that Qt's font database asks fontconfig for.
    m_worker = std::thread([] { FcInit(); });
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
