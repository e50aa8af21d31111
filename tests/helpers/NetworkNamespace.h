#pragma once

#include <QString>

#include <optional>

// End-to-end tests run in a private network namespace, where they add interfaces with MAC addresses of
// their own choosing and no other interface but loopback exists.
namespace NetworkNamespace {

// Whether this process already runs in the private namespace.
bool isInside();

// Called first thing in main(): runs this test executable again inside a new network namespace
// (unshare -n, or unshare -rn without root) and returns its exit code. Returns nothing when the
// machine does not allow it; the tests then skip and say why.
std::optional<int> runInside(int argc, char *argv[]);

// Why the tests cannot run here, or empty.
QString unavailableReason();
// The same for a run of Debian's toolkit against the wire face: also the first of `programs` that is not
// installed.
QString toolkitUnavailableReason(const QStringList &programs);

// Adds a veth pair with the given MAC addresses and brings both ends up. Only inside the namespace.
bool addVethPair(const QString &name, const QString &mac, const QString &peerName, const QString &peerMac);

} // namespace NetworkNamespace

// Skips the calling test function, saying why, outside a private network namespace.
#define SKIP_WITHOUT_NETWORK_NAMESPACE()                                                                               \
    do {                                                                                                               \
        const QString reason = NetworkNamespace::unavailableReason();                                                  \
        if (!reason.isEmpty())                                                                                         \
            QSKIP(qPrintable(QStringLiteral("needs network interfaces of its own: ") + reason));                       \
    } while (false)

// The main() of a test that runs in a private network namespace: it starts itself again inside one,
// then runs its tests there with an `Application` (QApplication or QCoreApplication).
#define NETWORK_NAMESPACE_TEST_MAIN(TestObject, Application)                                                           \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        if (const std::optional<int> exitCode = NetworkNamespace::runInside(argc, argv))                               \
            return *exitCode;                                                                                          \
        Application application(argc, argv);                                                                           \
        TestObject test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
