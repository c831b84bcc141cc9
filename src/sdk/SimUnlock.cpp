#include "SimUnlock.h"

#include "SdkBackendOps.h"

#include <QRegularExpression>

namespace SimUnlock {

bool isWellFormed(const QString& pin)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{4,8}$"));
    return digits.match(pin).hasMatch();
}

void sendPin(const QString& pin, std::function<void(const Result&)> done)
{
    if (!isWellFormed(pin)) {
        Result result;
        result.message = QStringLiteral("A PIN has 4 to 8 digits");
        done(result);
        return;
    }
    SdkBackend::ops().sendPin(pin, std::move(done));
}

} // namespace SimUnlock
