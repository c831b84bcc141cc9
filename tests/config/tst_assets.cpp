// The generated pictures and sounds of the staged plug-in folder.

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <QtTest>

namespace {

const QString kPluginDir = QStringLiteral(DIALUP_STAGE_DIR "/plugins/DialupUIPlugin/");
// qRgb() sets alpha to 255, so an equality test against this value also demands a fully opaque
// pixel.
const QRgb kMagenta = qRgb(255, 0, 255);

// valid stays false until a data chunk has been read after a format chunk, so the other fields can
// already be filled while it is false.
struct WavInfo {
    bool valid = false;
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    QVector<qint16> samples;
};

// Walks the RIFF chunks from offset 12, behind the 12-byte header, and skips chunk types it does
// not know. A chunk that claims more bytes than the file holds ends the walk, and what was read
// before it is returned, including valid.
WavInfo readWav(const QString& path)
{
    WavInfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return info;
    }
    const QByteArray raw = file.readAll();
    if (raw.size() < 12 || !raw.startsWith("RIFF") || raw.mid(8, 4) != "WAVE") {
        return info;
    }
    int pos = 12;
    bool haveFormat = false;
    while (pos + 8 <= raw.size()) {
        const QByteArray id = raw.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(raw.constData() + pos + 4);
        const char* body = raw.constData() + pos + 8;
        // The sum is taken in 64 bits, so a huge size field cannot wrap around. Past this check
        // the reads from body and the int casts of size below stay in range.
        if (pos + 8 + qint64(size) > raw.size()) {
            return info;
        }
        if (id == "fmt " && size >= 16) {
            info.format = qFromLittleEndian<quint16>(body);
            info.channels = qFromLittleEndian<quint16>(body + 2);
            info.rate = int(qFromLittleEndian<quint32>(body + 4));
            info.bits = qFromLittleEndian<quint16>(body + 14);
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            // Samples are taken as 16-bit whatever info.bits says, which is why sounds() compares
            // bits separately. An odd trailing byte is dropped: size 5 gives the samples at
            // offsets 0 and 2.
            for (quint32 i = 0; i + 1 < size; i += 2) {
                info.samples << qFromLittleEndian<qint16>(body + i);
            }
            info.valid = true;
        }
        // RIFF pads chunks to an even length without counting the pad byte in size: a chunk of
        // size 5 advances pos by 8 + 5 + 1 = 14.
        pos += 8 + int(size) + int(size % 2);
    }
    return info;
}

// Counts sign changes in the half-open range [from, to) as a rough measure of pitch. Zero counts
// as non-negative, so 3, 0, -2 has one crossing; a range of fewer than two samples has none.
int zeroCrossings(const QVector<qint16>& samples, int from, int to)
{
    int n = 0;
    for (int i = from + 1; i < to; ++i) {
        if ((samples.at(i - 1) < 0) != (samples.at(i) < 0)) {
            ++n;
        }
    }
    return n;
}

} // namespace

class TstAssets : public QObject {
    Q_OBJECT

private slots:
    void pictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("connect icon") << "connectIcon" << QSize(48, 48);
        QTest::newRow("band") << "band_sample.png" << QSize(120, 40);
        QTest::newRow("separator line") << "seamless_icon_line" << QSize(560, 4);
        QTest::newRow("connected") << "seamless_icon_connected" << QSize(24, 24);
        QTest::newRow("disconnected") << "seamless_icon_disconnected" << QSize(24, 24);
        for (int level = 0; level <= 5; ++level) {
            QTest::newRow(qPrintable(QStringLiteral("signal%1").arg(level)))
                << QStringLiteral("signal%1").arg(level) << QSize(35, 17);
        }
        QTest::newRow("signal space") << "signalSpace" << QSize(35, 17);
    }

    void pictures()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        // Names without extension must be recognised from their content.
        QImageReader reader(kPluginDir + name);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), size);
    }

    void stateGlyphsOnMaskColour_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("connected") << "seamless_icon_connected";
        QTest::newRow("disconnected") << "seamless_icon_disconnected";
    }

    void stateGlyphsOnMaskColour()
    {
        QFETCH(QString, name);
        const QImage image(kPluginDir + name);
        QVERIFY(!image.isNull());
        // The corners are written out for a 24x24 picture, the size that pictures() demands of
        // both glyphs.
        for (const QPoint corner : { QPoint(0, 0), QPoint(23, 0), QPoint(0, 23), QPoint(23, 23) }) {
            QCOMPARE(image.pixel(corner), kMagenta);
        }
        // A point inside the glyph must differ from the mask, or a picture filled with plain
        // magenta would pass.
        QVERIFY(image.pixel(12, 4) != kMagenta);
        // No fringe of near-magenta pixels that a colour mask would leave behind.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A blended edge pixel such as (255, 64, 255) falls in this range without being
                // the exact mask colour, so it fails the check below.
                const bool nearMagenta = c.red() > 200 && c.blue() > 200 && c.green() < 100;
                QVERIFY2(
                    !nearMagenta || c.rgb() == kMagenta, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
    }

    void signalBars_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("filled");
        for (int level = 0; level <= 5; ++level) {
            QTest::newRow(qPrintable(QStringLiteral("signal%1").arg(level)))
                << QStringLiteral("signal%1").arg(level) << level;
        }
    }

    void signalBars()
    {
        QFETCH(QString, name);
        QFETCH(int, filled);
        const QImage image = QImage(kPluginDir + name).convertToFormat(QImage::Format_ARGB32);
        int dark = 0;
        int previous = 0;
        // The sampled columns are 3, 10, 17, 24 and 31, within the 35 pixels of width. Height is
        // the number of pixels in the column that are not fully transparent.
        for (int bar = 0; bar < 5; ++bar) {
            // Middle column of each bar: its height grows from left to right.
            const int x = 3 + bar * 7;
            int height = 0;
            for (int y = 0; y < image.height(); ++y) {
                height += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
            }
            // previous starts at 0, so the first bar needs at least one visible pixel too.
            QVERIFY(height > previous);
            previous = height;
            const QColor bottom = image.pixelColor(x, image.height() - 1);
            // A filled bar is recognised by a dark bottom pixel, so signal3 must yield three of
            // them.
            dark += bottom.lightness() < 128 ? 1 : 0;
        }
        QCOMPARE(dark, filled);
    }

    void signalSpaceIsEmpty()
    {
        const QImage image
            = QImage(kPluginDir + QStringLiteral("signalSpace")).convertToFormat(QImage::Format_ARGB32);
        // A picture that failed to load has height 0, and the loops below would pass without
        // looking at a single pixel.
        QVERIFY(!image.isNull());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
            }
        }
    }

    void sounds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rising");
        QTest::newRow("start") << "Engine Start Sound.wav" << true;
        QTest::newRow("off") << "Engine Off Sound.wav" << false;
    }

    void sounds()
    {
        QFETCH(QString, name);
        QFETCH(bool, rising);
        const WavInfo wav = readWav(kPluginDir + name);
        QVERIFY(wav.valid);
        QCOMPARE(wav.format, 1);
        QCOMPARE(wav.channels, 1);
        QCOMPARE(wav.rate, 22050);
        QCOMPARE(wav.bits, 16);
        // With one channel each sample is one frame, so the limits below stand for 4410 to 13230
        // samples at 22050 Hz.
        const double seconds = double(wav.samples.size()) / wav.rate;
        QVERIFY2(seconds > 0.2 && seconds < 0.6, qPrintable(QString::number(seconds)));
        // For 8820 samples quarter is 2205, and the ranges compared are 0 to 2205 and 6615 to
        // 8820. More crossings in the last quarter than in the first mean a rising pitch.
        const int quarter = wav.samples.size() / 4;
        const int early = zeroCrossings(wav.samples, 0, quarter);
        const int late = zeroCrossings(wav.samples, 3 * quarter, wav.samples.size());
        QVERIFY2(
            rising ? late > early : early > late, qPrintable(QStringLiteral("%1 %2").arg(early).arg(late)));
        // Dereferencing the result needs a non-empty list, which the duration check above has
        // ensured.
        const auto peak = *std::max_element(wav.samples.cbegin(), wav.samples.cend());
        QVERIFY(peak > 8000); // audible, not silence
    }
};

QTEST_GUILESS_MAIN(TstAssets)
#include "tst_assets.moc"
