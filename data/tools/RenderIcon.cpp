// Renders the application icon's SVG into the PNG sizes of the icon theme:
//   dialup-render-icon ICON.svg OUTDIR NAME SIZE...  ->  OUTDIR/SIZExSIZE/apps/NAME.png
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char** argv)
{
    // No application object: raster painting needs none, and an SVG without text needs no fonts.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QTextStream err(stderr);
    if (args.size() < 5) {
        err << "usage: dialup-render-icon ICON.svg OUTDIR NAME SIZE...\n";
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        err << "cannot read " << args.at(1) << "\n";
        return 1;
    }
    for (int i = 4; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        if (!ok || size < 8 || size > 1024) {
            err << "bad size " << args.at(i) << "\n";
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(args.at(2)).arg(size);
        const QString file = dir + "/" + args.at(3) + ".png";
        // Read back what was written: a full disk must not leave a broken icon behind.
        if (!QDir().mkpath(dir) || !image.save(file, "PNG") || QImageReader(file).size() != image.size()) {
            err << "cannot write " << file << "\n";
            QFile::remove(file);
            return 1;
        }
    }
    return 0;
}
