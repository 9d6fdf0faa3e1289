#include "1-platform/NetworkState.h"

#include <QNetworkInterface>
#include <QtTest>

// The program asks the system whether the computer is online without Qt
// Network; its answer is the one Qt Network gives on the same machine.
class TestNetworkState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersAsQtNetworkDoes();
    void overrideFixesTheAnswerUntilCleared();
};

namespace {
bool qtNetworkOnline()
{
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) &&
            flags.testFlag(QNetworkInterface::IsRunning) &&
            !flags.testFlag(QNetworkInterface::IsLoopBack) && !nic.addressEntries().isEmpty())
            return true;
    }
    return false;
}
} // namespace

void TestNetworkState::answersAsQtNetworkDoes()
{
    NetworkState::setOverride(std::nullopt);
    QCOMPARE(NetworkState::isOnline(), qtNetworkOnline());
}

void TestNetworkState::overrideFixesTheAnswerUntilCleared()
{
    const bool real = qtNetworkOnline();
    NetworkState::setOverride(!real);
    QCOMPARE(NetworkState::isOnline(), !real);
    NetworkState::setOverride(std::nullopt);
    QCOMPARE(NetworkState::isOnline(), real);
}

QTEST_GUILESS_MAIN(TestNetworkState)
#include "test_network_state.moc"
