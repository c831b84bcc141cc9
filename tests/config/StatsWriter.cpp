// Helper process for the statistics tests: another host (or another user) updating the same
// file. Usage: dialup-statswriter USERDATA_DIR COUNT ITEM TAG VALUE
#include <QCoreApplication>

#include "DialupConfigParse.h"
#include "SdkSim.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        return 2;
    }
    SdkSim::setUserDataDirectory(args.at(1));
    const int count = args.at(2).toInt();
    for (int i = 0; i < count; ++i) {
        QString item = args.at(3);
        QString tag = args.at(4);
        QString value = args.at(5);
        DialupConfigParse::GetInstance()->saveDialIsUsing(item, tag, value);
    }
    // No flush here: what is still pending is written as the application ends.
    return 0;
}
