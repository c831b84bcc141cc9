// The baseline of the whole-process start: a bare program that shows as many widgets as the
// plug-in's panel and paints them once, printing the steady clock at that moment.
//   dialup_barewindow WIDGETS

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int widgets = argc > 1 ? std::atoi(argv[1]) : 0;
    QApplication app(argc, argv);
    QWidget window;
    window.resize(360, 240);
    auto* layout = new QVBoxLayout(&window);
    for (int i = 0; i < widgets; ++i)
        layout->addWidget(new QLabel(QStringLiteral("Widget %1").arg(i)));
    window.show();
    QCoreApplication::processEvents();
    if (window.grab().isNull())
        return 1;
    const long long painted = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                                  .count();
    std::printf("load-show-result ns=0 painted=%lld widgets=%d rss_kb=0\n", painted,
        int(window.findChildren<QWidget*>().size()));
    return 0;
}
