// The words a backend tells the user: one key each, translated in both languages, and the
// cut every outside text gets before it is shown or logged.

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QtTest>

#include "SdkText.h"

class TestSdkText : public QObject {
    Q_OBJECT

private slots:
    void backendWordsAreTranslated_data();
    void backendWordsAreTranslated();
    void outsideTextIsCut_data();
    void outsideTextIsCut();
};

void TestSdkText::backendWordsAreTranslated_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("English") << "dialup_en.ts";
    QTest::newRow("Arabic") << "dialup_ar.ts";
}

// Every word a backend sends is a key of the plug-in's context in both languages; the English
// file says what the backend logs.
void TestSdkText::backendWordsAreTranslated()
{
    QFETCH(QString, file);
    QFile ts(QStringLiteral(DIALUP_SOURCE_DIR "/translations/") + file);
    QVERIFY(ts.open(QIODevice::ReadOnly));
    QHash<QString, QString> texts;
    QXmlStreamReader xml(&ts);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation") && context == QLatin1String("DialupUIPlugin"))
            texts.insert(source, xml.readElementText());
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    for (const SdkText::Words words : SdkText::all()) {
        const QString key = SdkText::key(words);
        QVERIFY2(!texts.value(key).isEmpty(), qPrintable(key));
        if (file == QLatin1String("dialup_en.ts"))
            QCOMPARE(texts.value(key), SdkText::english(words));
        else
            QVERIFY2(texts.value(key) != SdkText::english(words), qPrintable(key));
    }
}

void TestSdkText::outsideTextIsCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cut");

    const QChar ellipsis(0x2026);
    QTest::newRow("short") << "port is connected"
                           << "port is connected";
    QTest::newRow("exactly the limit") << QString(512, 'a') << QString(512, 'a');
    QTest::newRow("a megabyte") << QString(1 << 20, 'a') << QString(511, 'a') + ellipsis;
    // A pair split at the cut would leave half a character.
    const QString pair = QString::fromUtf8("\xF0\x9F\x93\xB6");
    QTest::newRow("no half character") << QString(510, 'a') + pair + "bc" << QString(510, 'a') + ellipsis;
}

void TestSdkText::outsideTextIsCut()
{
    QFETCH(QString, text);
    QFETCH(QString, cut);
    QCOMPARE(SdkText::cut(text), cut);
    QVERIFY(SdkText::cut(text).size() <= SdkText::kOutsideTextMax);
}

QTEST_GUILESS_MAIN(TestSdkText)
#include "tst_sdktext.moc"
