#ifndef DIALUPCONFIGPARSE_H
#define DIALUPCONFIGPARSE_H

#include <atomic>

#include <QHash>
#include <QList>
#include <QString>
#include <QXmlStreamReader>

#include "DialupUIConfig.h"

// Reader of the plug-in's DialupUIConfig.xml (operator band and home-page data) and writer
// of the dial-up usage statistics file. A process-wide singleton, used on the GUI thread only.
class DialupConfigParse {
public:
    // The singleton, created on first call and never destroyed. Not guarded against a
    // concurrent first call (GUI thread only).
    static DialupConfigParse* GetInstance();

    // Reads <plug-in library path>/plugins/DialupUIPlugin/DialupUIConfig.xml afresh.
    // group and item are checked for presence only; customizeName selects the matching
    // "customize" section. On success result holds exactly one record (or none when the
    // document has no "utpsdoc" root). Returns 0 read to the end, 3 no file, 6 reader error
    // (the record read so far is still appended), 13 reader not attached, 23 a null argument,
    // 25 file present but not openable. Band and home-page values that a later file lacks
    // keep their earlier values.
    int GetSettingsFromXML(
        QString* group, QString* item, QString* customizeName, QList<DialupUIConfig>* result);

    // Sets the child tagName of the statistics item itemName to value ("DialCountS" and
    // "DialCountF": value is added to the stored count). Creates the file on first use.
    // Returns at once: the update is handed to the statistics writer once the events queued
    // now are handled (merged with the others made meanwhile: counts add up, a later value
    // replaces an earlier one), and written on the writer's thread. One update at a time
    // across processes (a lock file beside it; while another process holds it the update
    // waits and is retried). The file keeps its layout and is replaced complete or not at
    // all; a file that does not parse, is too large or too deep, or is not a regular file in
    // its folder is left untouched. Failures end with a warning only.
    void saveDialIsUsing(QString& itemName, QString& tagName, QString& value);

    // Waits until every update handed to saveDialIsUsing so far is written or has failed
    // (the application's end does this by itself).
    static void flushStatistics();

    // Hands the updates made so far to the writer; returns at once.
    static void handOverUsage();

    // Test seam: while set, the atomic replace of the statistics file is abandoned just
    // before its commit, as a failed write would be.
    static void setCommitFailureForTest(bool fail);

private:
    DialupConfigParse();
    DialupConfigParse(const DialupConfigParse&) = delete;
    DialupConfigParse& operator=(const DialupConfigParse&) = delete;

    // Steps of GetSettingsFromXML, working on m_xmlReader.
    int ReadValues(QString* customizeName, QList<DialupUIConfig>* result);
    bool readItems(QXmlStreamReader& reader, const char* group);
    void IfStartElements(QString* customizeName);
    void IfEndElement();
    bool isBreakFromLoop(QXmlStreamReader& reader, const char* group);
    bool checkError(QXmlStreamReader& reader);
    void readDisplayBand();
    void readBandName();
    void readAlign();
    void readAlignRTL();
    void readRect();
    bool bandElementWanted() const;
    // The statistics file's path from the SDK's user data directory; false (logged) when
    // the SDK gives none.
    static bool statisticsPath(QString* path);
    static void handOverAtQuit();
    DialupUIConfig bandRecord() const;

    static DialupConfigParse* m_spInstance;
    static std::atomic<bool> m_sbCommitFailureForTest;

    bool m_bCommon = false;
    bool m_bBandSetting = false;
    bool m_bCustomize = false;
    QXmlStreamReader m_xmlReader;
    QString strDisplayBand;
    QString strBandName;
    QString strAlign;
    QString strAlignRTL;
    QString strRect;

public:
    // Home-page data of the last read, read directly by the logic (copied into its
    // ConnectHomePageConfig in this order).
    QString m_strHomePageTimeWait;
    QString m_strHomePageSetting; // never filled from the file
    QString m_strHomePageDefault;
    QString m_strIMSIHomePageEnable;
    QString m_strAPNHomePageEnable;
    QHash<QString, QString> m_hashIMSIHomePage;
    QHash<QString, QString> m_hashAPNHomePage;
};

#endif // DIALUPCONFIGPARSE_H
