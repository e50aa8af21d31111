#pragma once

class AdapterBackend;
class QWidget;

// The backend every operation of the window reaches adapters through: the chip makers' tools over the
// tool runner in use, unless the program or a test has put another in place.
AdapterBackend &adapterBackend();
// nullptr puts the chip makers' tools back. The caller keeps ownership.
void setAdapterBackend(AdapterBackend *backend);

// What the backend in use has to tell once an operation is over (a right it lacks, an adapter it left on
// another network), each in a box over `parent`.
void showBackendNotices(QWidget *parent);
