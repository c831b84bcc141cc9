// Destroy() before the logic was ever created still closes the door for good.

#include <QtTest>
#include <cstring>

#include "DialupUILogic.h"
#include "SdkSim.h"

// Tears the logic down before anything has created it, then checks that repeated Instance() calls
// yield null and that the static event callback can still be called without an instance.
class TestLogicDestroyFirst : public QObject {
    Q_OBJECT

private slots:
    void destroyBeforeFirstUse()
    {
        SdkSim::reset();
        DialupUILogic::Destroy();
        QCOMPARE(DialupUILogic::Instance(), nullptr);
        QCOMPARE(DialupUILogic::Instance(), nullptr);

        _UTPS_ST_CONNECTSTATUS status;
        std::memset(&status, 0, sizeof(status));
        // The return value depends on the data pointer: 1 with a status record, 0 with null.
        QCOMPARE(DialupUILogic::LogicCallBackMethod(EVENT_NETCONNECT_NETSTATUS, &status), 1);
        QCOMPARE(DialupUILogic::LogicCallBackMethod(EVENT_NETCONNECT_NETSTATUS, nullptr), 0);
    }
};

QTEST_MAIN(TestLogicDestroyFirst)
#include "tst_logic_destroyfirst.moc"
