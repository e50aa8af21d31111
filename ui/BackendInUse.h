#pragma once

class AdapterBackend;

// The backend every operation of the window reaches adapters through: the chip makers' tools over the
// tool runner in use, unless the program or a test has put another in place.
AdapterBackend &adapterBackend();
// nullptr puts the chip makers' tools back. The caller keeps ownership.
void setAdapterBackend(AdapterBackend *backend);
