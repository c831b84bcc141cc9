// Draws the plug-in's pictures and synthesises its sounds into the folder given as the
// only argument. Shapes only (no text), so no fonts and no windowing system are needed.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <QRadialGradient>
#include <QSaveFile>
#include <QString>
#include <QtEndian>

#include <cmath>
#include <cstdio>

namespace {

const QColor kMagenta(255, 0, 255); // masked out by the plug-in
const int kSampleRate = 22050;

bool savePng(const QImage& image, const QString& path)
{
    // Several names carry no extension, so the format is always given.
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "dialup-assets: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QImage transparentImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Two linked chain rings on a rounded blue tile.
QImage connectIcon()
{
    QImage image = transparentImage(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(0, 0, 0, 48);
    tile.setColorAt(0, QColor(74, 144, 226));
    tile.setColorAt(1, QColor(28, 84, 160));
    p.setPen(QPen(QColor(20, 60, 120), 1));
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(1.5, 1.5, 45, 45), 9, 9);

    p.translate(24, 24);
    p.rotate(-45);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawRoundedRect(QRectF(-17, -6, 20, 12), 6, 6);
    p.setPen(QPen(QColor(190, 230, 255), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawRoundedRect(QRectF(-3, -6, 20, 12), 6, 6);
    return image;
}

// An operator band: a gradient strip with a stylised emblem and stripes.
QImage bandSample()
{
    QImage image = transparentImage(120, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient strip(0, 0, 120, 0);
    strip.setColorAt(0, QColor(230, 90, 20));
    strip.setColorAt(1, QColor(250, 190, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(strip);
    p.drawRoundedRect(QRectF(0, 0, 120, 40), 8, 8);

    QRadialGradient emblem(20, 20, 14, 16, 16);
    emblem.setColorAt(0, Qt::white);
    emblem.setColorAt(1, QColor(255, 225, 200));
    p.setBrush(emblem);
    p.drawEllipse(QPointF(20, 20), 13, 13);
    p.setBrush(QColor(230, 90, 20));
    p.drawEllipse(QPointF(20, 20), 6, 6);

    p.setBrush(QColor(255, 255, 255, 200));
    for (int i = 0; i < 4; ++i) {
        p.drawRoundedRect(QRectF(42 + i * 18, 12 + (i % 2) * 4, 14, 16 - (i % 2) * 8), 3, 3);
    }
    return image;
}

// A thin separator: light top row, mid-grey middle, darker bottom row.
QImage separatorLine()
{
    QImage image = transparentImage(560, 4);
    QPainter p(&image);
    p.fillRect(0, 0, 560, 1, QColor(250, 250, 250));
    p.fillRect(0, 1, 560, 2, QColor(200, 200, 200));
    p.fillRect(0, 3, 560, 1, QColor(160, 160, 160));
    return image;
}

// State glyphs drawn without anti-aliasing so that every background pixel stays exactly
// magenta and the plug-in's colour mask removes it cleanly.
QImage stateGlyph(bool connected)
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(kMagenta);
    QPainter p(&image);
    p.setPen(QPen(connected ? QColor(20, 110, 30) : QColor(120, 120, 120), 1));
    p.setBrush(connected ? QColor(60, 180, 70) : QColor(190, 190, 190));
    p.drawEllipse(QRect(2, 2, 19, 19));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    if (connected) {
        p.drawPolyline(QPolygon({ QPoint(7, 12), QPoint(10, 15), QPoint(16, 8) }));
    } else {
        p.drawLine(QPoint(8, 8), QPoint(15, 15));
        p.drawLine(QPoint(15, 8), QPoint(8, 15));
    }
    return image;
}

// Five rising bars; the first `filled` of them are solid, the rest only outlined.
QImage signalBars(int filled)
{
    QImage image = transparentImage(35, 17);
    QPainter p(&image);
    for (int bar = 0; bar < 5; ++bar) {
        const int height = 3 * (bar + 1);
        const QRect rect(1 + bar * 7, 17 - height, 5, height);
        if (bar < filled) {
            p.fillRect(rect, QColor(40, 140, 50));
        } else {
            p.fillRect(rect, QColor(210, 210, 210));
        }
    }
    return image;
}

// A short sine sweep with a soft attack and release, as 16-bit mono PCM in a WAV file.
bool writeSweep(const QString& path, double fromHz, double toHz, double seconds)
{
    const int frames = static_cast<int>(seconds * kSampleRate);
    QByteArray pcm(frames * 2, '\0');
    double phase = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / frames;
        const double freq = fromHz + (toHz - fromHz) * t;
        phase += 2.0 * M_PI * freq / kSampleRate;
        const double envelope = std::min(1.0, std::min(t / 0.05, (1.0 - t) / 0.15));
        const auto sample = static_cast<qint16>(std::lround(0.6 * 32767.0 * envelope * std::sin(phase)));
        qToLittleEndian<qint16>(sample, pcm.data() + i * 2);
    }

    QByteArray wav;
    auto u32 = [&wav](quint32 v) {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        wav.append(b, 4);
    };
    auto u16 = [&wav](quint16 v) {
        char b[2];
        qToLittleEndian<quint16>(v, b);
        wav.append(b, 2);
    };
    wav.append("RIFF", 4);
    u32(36 + pcm.size());
    wav.append("WAVE", 4);
    wav.append("fmt ", 4);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kSampleRate);
    u32(kSampleRate * 2); // byte rate
    u16(2); // block align
    u16(16); // bits per sample
    wav.append("data", 4);
    u32(pcm.size());
    wav.append(pcm);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size() || !file.commit()) {
        std::fprintf(stderr, "dialup-assets: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dialup-assets <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "dialup-assets: cannot create %s\n", argv[1]);
        return 1;
    }
    const QDir dir(out);
    bool ok = true;
    ok &= savePng(connectIcon(), dir.filePath(QStringLiteral("connectIcon")));
    ok &= savePng(bandSample(), dir.filePath(QStringLiteral("band_sample.png")));
    ok &= savePng(separatorLine(), dir.filePath(QStringLiteral("seamless_icon_line")));
    ok &= savePng(stateGlyph(true), dir.filePath(QStringLiteral("seamless_icon_connected")));
    ok &= savePng(stateGlyph(false), dir.filePath(QStringLiteral("seamless_icon_disconnected")));
    for (int level = 0; level <= 5; ++level) {
        ok &= savePng(signalBars(level), dir.filePath(QStringLiteral("signal%1").arg(level)));
    }
    ok &= savePng(transparentImage(35, 17), dir.filePath(QStringLiteral("signalSpace")));
    ok &= writeSweep(dir.filePath(QStringLiteral("Engine Start Sound.wav")), 440.0, 880.0, 0.3);
    ok &= writeSweep(dir.filePath(QStringLiteral("Engine Off Sound.wav")), 880.0, 440.0, 0.3);
    return ok ? 0 : 1;
}
