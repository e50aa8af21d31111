#pragma once

#include <QString>

// What the tile area says after a scan that found no adapter: that none answered, and what to check.
// Plain text in short lines: the window grows to a text that needs no wrapping, never to a wrapped one.
// `toolkitServes`: Debian's toolkit serves the calls, and it finds no Broadcom adapter.
QString emptyNetworkText(bool toolkitServes);
