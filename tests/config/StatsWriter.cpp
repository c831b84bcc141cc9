// Helper process for the statistics tests: another host (or another user) updating the same
// file. Usage: dialup-statswriter USERDATA_DIR COUNT ITEM TAG VALUE [--each]
// (--each: every update is written before the next is made, none merged).
#include <QCoreApplication>

#include "DialupConfigParse.h"
#include "SdkSim.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool each = args.size() == 7 && args.at(6) == QLatin1String("--each");
    if (args.size() != 6 && !each) {
        return 2;
    }
    SdkSim::setUserDataDirectory(args.at(1));
    const int count = args.at(2).toInt();
    for (int i = 0; i < count; ++i) {
        QString item = args.at(3);
        QString tag = args.at(4);
        QString value = args.at(5);
        DialupConfigParse::GetInstance()->saveDialIsUsing(item, tag, value);
        if (each) {
            DialupConfigParse::flushStatistics();
        }
    }
    // No flush here: what is still pending is written as the application ends.
    return 0;
}
