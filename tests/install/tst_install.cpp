// The installation: `cmake --install` of this build into a temporary DESTDIR is checked
// file by file, its frame runs with the build and source trees made unreachable, the
// desktop files pass their validators and the Debian package holds the same files.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Installs the build into a temporary DESTDIR and checks the outcome as a user's system would meet
// it: files, linking, icons, desktop data, a real run of the frame and the Debian package.
// initTestCase does the installation and sets m_root, on which the later tests depend. One table
// of expected files serves the layout tests and the package test, so a change to what is installed
// is made there. Outside programs go through run, which reports exit code and output; where an
// optional tool is absent, the test that needs it is skipped.
struct Result {
    // Stays -1 if the program never started; a crash or a kill gives -2. Neither can be mistaken
    // for a program's own exit code of 0 or more.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end and collects both output streams. An empty env means the child
// inherits this process's environment. The caller has to look at exitCode, as a failure to start
// or a timeout is only reported in the result.
Result run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {},
    int timeoutMs = 240000)
{
    QProcess process;
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    process.start(program, args);
    Result result;
    if (!process.waitForStarted(10000)) {
        result.err = process.errorString();
        return result;
    }
    if (!process.waitForFinished(timeoutMs)) {
        // The second wait lets the killed process end, so that its status and last output can be
        // read below. The note about the timeout stays in front because stderr is appended to it.
        process.kill();
        process.waitForFinished(5000);
        result.err = QStringLiteral("timed out; ");
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err += QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Gives the full path, or an empty string if PATH has no such program; callers turn the empty
// string into a skip.
QString findTool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

// Decides which checks a file gets: a SonameLink must be a link to its neighbour, a Program must
// be executable, and Library and Data must not be. It travels through the test table as an int.
enum Kind { Program, Library, SonameLink, Data };

// Every file an installation holds, relative to the prefix. Nothing else may be there.
QMap<QString, Kind> expectedFiles()
{
    const QString lib = QStringLiteral(DIALUP_PRIVATE_LIBDIR "/");
    const QString plugin = lib + QStringLiteral("plugins/DialupUIPlugin/");
    const QString share = QStringLiteral(DIALUP_DATADIR "/");
    const QString so = QStringLiteral(".so." DIALUP_SOVERSION);
    QMap<QString, Kind> files;
    files.insert(QStringLiteral(DIALUP_BINDIR "/dialup-frame"), Program);
    // Each of these libraries is installed as a real file with the full version and a link with
    // the SONAME version. The two versions must differ: with equal ones both inserts would use the
    // same key and the link entry would be lost.
    for (const char* name : { "libcore", "libsdk", "libsdk-backend", "libsdk-sim", "libsdk-base" }) {
        files.insert(lib + name + so, SonameLink);
        files.insert(lib + name + QStringLiteral(".so." DIALUP_VERSION), Library);
    }
    // These are installed under a name without a version, so no link goes with them.
    files.insert(lib + "libdialup-sound.so", Library);
    files.insert(lib + "libdialup-keyring.so", Library);
    files.insert(lib + "libdialup-charts.so", Library);
    files.insert(plugin + "libDialupUIPlugin.so", Library);
    for (const char* name : { "DialupUIConfig.xml", "connectIcon", "band_sample.png", "seamless_icon_line",
             "seamless_icon_connected", "seamless_icon_disconnected", "signal0", "signal1", "signal2",
             "signal3", "signal4", "signal5", "signalSpace", "Engine Start Sound.wav",
             "Engine Off Sound.wav" })
        files.insert(plugin + name, Data);
    for (const char* lang : { "en", "ar" })
        files.insert(QStringLiteral(DIALUP_TRANSLATIONSDIR "/dialup_%1.qm").arg(lang), Data);
    for (const char* doc : { "README.md", "copyright", "changelog.gz" })
        files.insert(QStringLiteral(DIALUP_DOCDIR "/") + doc, Data);
    files.insert(QStringLiteral(DIALUP_MANDIR "/man1/dialup-frame.1.gz"), Data);
    files.insert(share + "applications/" DIALUP_APP_ID ".desktop", Data);
    files.insert(share + "metainfo/" DIALUP_APP_ID ".metainfo.xml", Data);
    files.insert(share + "icons/hicolor/scalable/apps/" DIALUP_APP_ID ".svg", Data);
    // Both places of %1 are filled by one arg, so 16 gives icons/hicolor/16x16/apps.
    // iconSizes_data repeats this list; a new size belongs in both.
    for (int size : { 16, 22, 24, 32, 48, 64, 128, 256 })
        files.insert(
            share + QStringLiteral("icons/hicolor/%1x%1/apps/" DIALUP_APP_ID ".png").arg(size), Data);
    return files;
}

// Files below root, relative to it, symbolic links included; folders left out.
QStringList filesBelow(const QString& root)
{
    QStringList found;
    // Links are not followed into folders, so the walk stays below root.
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(root).relativeFilePath(it.next()));
    // Dangling links are not "files" to QDir; catch them through the link listing too.
    QDirIterator links(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
        QDirIterator::Subdirectories);
    while (links.hasNext()) {
        const QString path = links.next();
        // A link to an existing file was already found by the first walk. Without the contains
        // check it would be listed twice and the comparison with the expected files would fail.
        // Links to folders are picked up here as well.
        if (QFileInfo(path).isSymLink() && !found.contains(QDir(root).relativeFilePath(path)))
            found.append(QDir(root).relativeFilePath(path));
    }
    found.sort();
    return found;
}

// Works on its own copy, so the caller's list keeps its order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void nothingElseInstalled();
    void linking_data();
    void linking();
    void iconSizes_data();
    void iconSizes();
    void installedFrameRuns_data();
    void installedFrameRuns();
    void desktopEntry();
    void metainfo();
    void packageContents();
    void lintianClean();

private:
    QString installed(const QString& relative) const { return m_root + "/" + relative; }
    QString menuCommand() const;
    // Built once, by the first test that needs it; empty with m_packageError set on failure.
    QString package();

    // Holds the installation for the whole run and removes it when the test object goes.
    QTemporaryDir m_destDir;
    QTemporaryDir m_packageDir;
    // The prefix as it lies inside DESTDIR: with a prefix of /usr it is the temporary folder plus
    // /usr.
    QString m_root;
    QString m_package;
    QString m_packageError;
};

// Qt Test runs this before all other tests and runs none of them if it fails, so they may take a
// complete installation for granted.
void TestInstall::initTestCase()
{
    QVERIFY(m_destDir.isValid());
    // The run below hides these trees; the installation must lie outside them.
    for (const char* tree : { DIALUP_BINARY_DIR, DIALUP_SOURCE_DIR })
        QVERIFY2(
            !m_destDir.path().startsWith(QDir(tree).canonicalPath() + "/"), "TMPDIR is inside the build");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // CMake puts DESTDIR in front of the absolute install paths, so nothing is written to the real
    // prefix.
    env.insert("DESTDIR", m_destDir.path());
    const Result result = run(DIALUP_CMAKE, { "--install", DIALUP_BINARY_DIR }, env);
    QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
    // cleanPath folds the double slash that arises when the prefix itself begins with one.
    m_root = QDir::cleanPath(m_destDir.path() + "/" + DIALUP_PREFIX);
}

void TestInstall::layout_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    // One row for each file, so a failure names the file concerned and the others are still
    // checked.
    const QMap<QString, Kind> files = expectedFiles();
    // clang-format off
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key() << int(it.value());
    // clang-format on
}

void TestInstall::layout()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    const QFileInfo info(installed(path));
    // exists follows links, so a SONAME link whose library is absent already fails here.
    QVERIFY2(info.exists(), "not installed");
    if (kind == SonameLink) {
        // The SONAME link points at the library beside it, never into the build tree.
        QVERIFY(info.isSymLink());
        // symLinkTarget gives an absolute path, which makes the folders comparable. With versions
        // 1 and 1.4.0, libcore.so.1 has to lead to libcore.so.1.4.0.
        const QFileInfo target(info.symLinkTarget());
        QCOMPARE(target.absolutePath(), info.absolutePath());
        QCOMPARE(target.fileName(), info.fileName().replace(".so." DIALUP_SOVERSION, ".so." DIALUP_VERSION));
        return;
    }
    // isFile is also true for a link to a file, hence the second condition.
    QVERIFY(info.isFile() && !info.isSymLink());
    QVERIFY2(info.size() > 0, "empty file");
    // Any one of the three bits counts as executable, so a library with only the owner's bit set
    // fails too.
    const QFile::Permissions exec = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    const QFile::Permissions write = QFile::WriteGroup | QFile::WriteOther;
    // Shared objects are not executable, as Debian installs them.
    QCOMPARE(bool(info.permissions() & exec), kind == Program);
    QVERIFY2(!(info.permissions() & write), "writable by group or others");
}

void TestInstall::nothingElseInstalled()
{
    // Tests, benchmarks, build tools and development links stay in the build tree.
    // Nor is anything put outside the prefix.
    const QString prefix = QDir(m_destDir.path()).relativeFilePath(m_root) + "/";
    QStringList expected;
    for (const QString& file : expectedFiles().keys())
        expected.append(prefix + file);
    // Both lists start at DESTDIR and not at the prefix. A missing file, an extra one and one
    // outside the prefix all show up as a difference.
    QCOMPARE(filesBelow(m_destDir.path()), sorted(expected));
}

void TestInstall::linking_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("soname");
    QTest::addColumn<QString>("runpath");
    const QString lib = QStringLiteral(DIALUP_PRIVATE_LIBDIR "/");
    // The path from the program's folder to the private libraries, worked out below a made-up root
    // /p. With bin and lib/dialup it is ../lib/dialup, so the frame finds its libraries wherever
    // the tree is placed.
    const QString toLib = QDir(QStringLiteral("/p/" DIALUP_BINDIR)).relativeFilePath("/p/" + lib);
    // clang-format off
    QTest::newRow("frame") << QStringLiteral(DIALUP_BINDIR "/dialup-frame") << QString() << QStringLiteral("$ORIGIN/") + toLib;
    // The empty last column demands that there is no RUNPATH at all; $ORIGIN in the next rows
    // makes the loader search the library's own folder.
    QTest::newRow("core") << lib + "libcore.so." DIALUP_VERSION << "libcore.so." DIALUP_SOVERSION << QString();
    QTest::newRow("sdk") << lib + "libsdk.so." DIALUP_VERSION << "libsdk.so." DIALUP_SOVERSION << QStringLiteral("$ORIGIN");
    QTest::newRow("sdk-backend") << lib + "libsdk-backend.so." DIALUP_VERSION << "libsdk-backend.so." DIALUP_SOVERSION << QStringLiteral("$ORIGIN");
    QTest::newRow("sdk-sim") << lib + "libsdk-sim.so." DIALUP_VERSION << "libsdk-sim.so." DIALUP_SOVERSION << QStringLiteral("$ORIGIN");
    QTest::newRow("sdk-base") << lib + "libsdk-base.so." DIALUP_VERSION << "libsdk-base.so." DIALUP_SOVERSION << QString();
    // The plug-in lies two folders below the private libraries, which is why its path climbs
    // twice. It has no SONAME, and the empty column insists on that.
    QTest::newRow("plug-in") << lib + "plugins/DialupUIPlugin/libDialupUIPlugin.so" << QString() << QStringLiteral("$ORIGIN/../..");
    // clang-format on
}

void TestInstall::linking()
{
    QFETCH(QString, path);
    QFETCH(QString, soname);
    QFETCH(QString, runpath);
    const QString readelf = findTool("readelf");
    if (readelf.isEmpty())
        QSKIP("readelf is not installed (binutils)");
    const Result result = run(readelf, { "-d", installed(path) });
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // Picks the text in square brackets after a tag: "(SONAME) Library soname: [libcore.so.1]"
    // gives libcore.so.1. A tag that does not occur gives an empty string, which is what the rows
    // with empty columns compare against.
    const auto field = [&](const char* tag) {
        const QRegularExpression re(QStringLiteral("\\(%1\\)[^\\[]*\\[([^\\]]*)\\]").arg(tag));
        return re.match(result.out).captured(1);
    };
    QCOMPARE(field("SONAME"), soname);
    QCOMPARE(field("RUNPATH"), runpath);
    QVERIFY2(field("RPATH").isEmpty(), "an old-style RPATH would override LD_LIBRARY_PATH");
    // Searches the whole dynamic section, so a needed library recorded by its path in the build
    // tree is caught along with a search path.
    QVERIFY2(!result.out.contains(DIALUP_BINARY_DIR), "the build tree is named in the dynamic section");
}

void TestInstall::iconSizes_data()
{
    QTest::addColumn<int>("size");
    // clang-format off
    for (int size : { 16, 22, 24, 32, 48, 64, 128, 256 })
        QTest::newRow(qPrintable(QString::number(size))) << size;
    // clang-format on
}

void TestInstall::iconSizes()
{
    QFETCH(int, size);
    // The icon theme picks a picture by its folder; a picture of another size looks blurred.
    const QString file = installed(
        QStringLiteral(DIALUP_DATADIR "/icons/hicolor/%1x%1/apps/" DIALUP_APP_ID ".png").arg(size));
    QImageReader reader(file, "png");
    // The size comes from the file itself and must equal the one in its folder's name, before any
    // pixel is examined.
    QCOMPARE(reader.size(), QSize(size, size));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    // An alpha of 0 at the top left shows that transparency survived the export; 255 in the middle
    // shows that something opaque was drawn.
    QVERIFY2(image.hasAlphaChannel() && qAlpha(image.pixel(0, 0)) == 0, "corners are not transparent");
    QVERIFY2(qAlpha(image.pixel(size / 2, size / 2)) == 255, "the middle is not drawn");

    QSvgRenderer svg(
        installed(QStringLiteral(DIALUP_DATADIR "/icons/hicolor/scalable/apps/" DIALUP_APP_ID ".svg")));
    QVERIFY(svg.isValid());
    // The icon has to be square, as it is scaled into square places.
    QCOMPARE(svg.defaultSize().width(), svg.defaultSize().height());
}

// Takes the first Exec line, drops field codes such as %U together with the space before them, and
// trims the rest: "Exec=dialup-frame %U" becomes "dialup-frame". The result is empty if the file
// cannot be opened or has no such line.
QString TestInstall::menuCommand() const
{
    QFile file(installed(QStringLiteral(DIALUP_DATADIR "/applications/" DIALUP_APP_ID ".desktop")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith("Exec="))
            return line.mid(5).remove(QRegularExpression(QStringLiteral("\\s*%[fFuUick]"))).trimmed();
    }
    return QString();
}

// Reads the installed desktop file while the rows are made, which works because initTestCase has
// already run. A missing command becomes an empty list, which the test itself reports.
void TestInstall::installedFrameRuns_data()
{
    QTest::addColumn<QStringList>("command");
    // clang-format off
    QTest::newRow("--headless") << QStringList { "dialup-frame", "--headless" };
    // Started as the menu starts it, with no display: the built-in session offscreen.
    QTest::newRow("menu entry") << QProcess::splitCommand(menuCommand());
    // clang-format on
}

void TestInstall::installedFrameRuns()
{
    QFETCH(QStringList, command);
    QVERIFY2(!command.isEmpty(), "the desktop entry has no Exec line");
    const QString unshare = findTool("unshare");
    if (unshare.isEmpty())
        QSKIP("unshare is not installed (util-linux)");
    // Empty folders mounted over the build and the source tree in a mount namespace of the
    // frame's own: whatever it still wants from there is gone. The build tree first, as the
    // source tree may hold it.
    const QString hide = QStringLiteral(
        "mount -t tmpfs -o ro tmpfs \"$1\" && mount -t tmpfs -o ro tmpfs \"$2\" || exit 97; shift 2; "
        "test -e \"$0\" && exit 98; cd / && exec \"$@\"");
    // After sh -c and the script, the first argument becomes $0, here the build's CMakeCache.txt;
    // $1 and $2 are the trees to cover. After shift 2 only the command is left, in this case true.
    // Exit 97 means a mount failed, 98 that the cache file is still visible. Private propagation
    // keeps the mounts from spreading outside the namespace.
    const Result probe = run(unshare,
        { "--mount", "--propagation", "private", "sh", "-c", hide,
            QStringLiteral(DIALUP_BINARY_DIR "/CMakeCache.txt"), DIALUP_BINARY_DIR, DIALUP_SOURCE_DIR,
            "true" });
    // The probe does everything but start the frame. A system that does not permit such mounts
    // thus leads to a skip, while a failure further down counts against the frame.
    if (probe.exitCode != 0)
        QSKIP(qPrintable("cannot hide the build tree in a mount namespace: " + probe.err.trimmed()));

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LD_LIBRARY_PATH could find libraries that the installed run paths miss. Without the XDG
    // variables the user's folders fall back to places below HOME, which is where the screenshot
    // is looked for at the end.
    for (const char* name :
        { "DISPLAY", "WAYLAND_DISPLAY", "LD_LIBRARY_PATH", "XDG_CONFIG_HOME", "XDG_DATA_HOME" })
        env.remove(name);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    // Found on PATH, as a menu finds it.
    env.insert("PATH", installed(DIALUP_BINDIR) + ":/usr/bin:/bin");
    // A sanitizer build reads its suppressions from the source tree, which the frame
    // will not see: hand it a copy.
    for (const char* name : { "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS" }) {
        QString options = env.value(name);
        // Options are separated by colons, so "detect_leaks=1:suppressions=/src/a.supp" yields
        // /src/a.supp. Variables without such an entry are left as they are.
        const QRegularExpressionMatch match = QRegularExpression("suppressions=([^:]+)").match(options);
        if (!match.hasMatch())
            continue;
        const QString copy = home.filePath(QStringLiteral("%1.supp").arg(name));
        // The copy has to be made now, while the source tree can still be read. It is named after
        // its variable, so the three cannot collide.
        QVERIFY2(QFile::copy(match.captured(1), copy), qPrintable(match.captured(1)));
        env.insert(name, options.replace(match.capturedStart(1), match.capturedLength(1), copy));
    }
    // The same call as the probe with the real command in place of true. The script ends in exec,
    // so the exit code is the frame's own.
    const Result result = run(unshare,
        QStringList { "--mount", "--propagation", "private", "sh", "-c", hide,
            QStringLiteral(DIALUP_BINARY_DIR "/CMakeCache.txt"), DIALUP_BINARY_DIR, DIALUP_SOURCE_DIR }
            + command,
        env);
    const QStringList lines = result.out.split('\n');
    // Keeps a failure message readable: the last 60 lines of output and 2000 characters of errors.
    // qMax covers short output, where 40 lines would otherwise give a start of -20.
    const QString context = lines.mid(qMax(0, lines.size() - 60)).join('\n') + result.err.right(2000);
    QVERIFY2(result.exitCode == 0, qPrintable(context));
    // The temporary folder may itself be reached through a link, so the frame may print its
    // library folder resolved or as given.
    QVERIFY2(lines.contains("plugins " + QDir(installed(DIALUP_PRIVATE_LIBDIR)).canonicalPath())
            || lines.contains("plugins " + installed(DIALUP_PRIVATE_LIBDIR)),
        qPrintable(context));
    QVERIFY(lines.contains("plugin loaded DialupUIPlugin"));
    QVERIFY2(lines.contains("state 1"), "the session never connected");
    // Looks at the start of each line only, so the words may occur inside other messages.
    QVERIFY2(lines.filter(QRegularExpression("^(error|FAIL) ")).isEmpty(), qPrintable(context));
    QVERIFY2(QFileInfo::exists(home.filePath(".local/share/dialup-frame/screenshots/01-connected.png")),
        "no screenshot in the user's data folder");
}

void TestInstall::desktopEntry()
{
    const QString file = installed(QStringLiteral(DIALUP_DATADIR "/applications/" DIALUP_APP_ID ".desktop"));
    QFile entry(file);
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split('\n');
    QVERIFY(lines.contains("Categories=Network;Dialup;Qt;"));
    QVERIFY(lines.contains("Icon=" DIALUP_APP_ID));
    // The keys contain square brackets, which a pattern would read as a set of characters, hence
    // the escape. The .+ demands at least one character, so an empty translation fails.
    for (const char* key : { "Name[ar]=", "Comment[ar]=" })
        QVERIFY2(
            !lines.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(key) + ".+"))
                 .isEmpty(),
            key);
    // The checks above need no tool and therefore come first; only the validator's part is skipped
    // without it.
    const QString validator = findTool("desktop-file-validate");
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (desktop-file-utils)");
    const Result result = run(validator, { file });
    qInfo().noquote() << "desktop-file-validate:" << (result.out + result.err).trimmed();
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(!(result.out + result.err).contains("error:"), qPrintable(result.out + result.err));
}

void TestInstall::metainfo()
{
    const QString validator = findTool("appstreamcli");
    if (validator.isEmpty())
        QSKIP("appstreamcli is not installed (appstream)");
    const QString file = installed(QStringLiteral(DIALUP_DATADIR "/metainfo/" DIALUP_APP_ID ".metainfo.xml"));
    // With --no-net the result does not depend on the network or on the screenshot's server.
    const Result result = run(validator, { "validate", "--no-net", file });
    qInfo().noquote() << "appstreamcli:" << (result.out + result.err).trimmed();
    QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
    // MultilineOption lets ^ match at every line, not just at the start of the output. Warnings
    // fail the test as well as errors.
    QVERIFY2(!result.out.contains(QRegularExpression("^[EW]: ", QRegularExpression::MultilineOption)),
        qPrintable(result.out));
    QFile xml(file);
    QVERIFY(xml.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(xml.readAll());
    // Ties the release notes to the build: raising the version without adding a release entry
    // fails here. The pattern stops after the version so that further attributes may follow.
    QVERIFY(text.contains("<release version=\"" DIALUP_VERSION "\""));
    QVERIFY(text.contains(QRegularExpression("<screenshot type=\"default\">\\s*<caption>[^<]+</caption>\\s*"
                                             "<image>https://[^<]+\\.png</image>")));
}

QString TestInstall::package()
{
    // Either member being set means the attempt has been made, so a failed build is not repeated
    // for the second test that asks.
    if (!m_package.isEmpty() || !m_packageError.isEmpty())
        return m_package;
    if (findTool("dpkg-deb").isEmpty() || findTool("dpkg-shlibdeps").isEmpty()) {
        // Callers recognise missing tools by the "dpkg-deb" at the start of this text and skip;
        // the "cpack failed" text below makes them fail. A new wording has to keep that
        // difference.
        m_packageError = QStringLiteral("dpkg-deb or dpkg-shlibdeps is not installed (dpkg-dev)");
        return m_package;
    }
    const Result result = run(DIALUP_CPACK,
        { "-G", "DEB", "-B", m_packageDir.path(), "--config", DIALUP_BINARY_DIR "/CPackConfig.cmake" });
    const QStringList debs = QDir(m_packageDir.path()).entryList({ "*.deb" }, QDir::Files);
    // Exactly one package is expected; none or several count as failure even when cpack reports
    // success.
    if (result.exitCode != 0 || debs.size() != 1)
        m_packageError = QStringLiteral("cpack failed: ") + result.out.right(3000) + result.err.right(3000);
    else
        m_package = m_packageDir.filePath(debs.first());
    return m_package;
}

void TestInstall::packageContents()
{
    const QString deb = package();
    if (m_packageError.startsWith("dpkg-deb"))
        QSKIP(qPrintable(m_packageError));
    QVERIFY2(!deb.isEmpty(), qPrintable(m_packageError));
    const QString name = QFileInfo(deb).fileName();
    QVERIFY2(name.startsWith(DIALUP_PACKAGE_NAME "_" DIALUP_VERSION "_") && name.endsWith(".deb"),
        qPrintable(name));

    const Result list = run("dpkg-deb", { "-c", deb });
    QCOMPARE(list.exitCode, 0);
    // "-rwxr-xr-x root/root  1234 2026-01-01 00:00 ./usr/bin/dialup-frame[ -> target]"
    const QRegularExpression entry(
        QStringLiteral("^([-dl])([rwx-]{9}) (\\S+)\\s+\\d+ \\S+ \\S+ \\./(.*?)(?: -> .*)?$"));
    QStringList files;
    for (const QString& line : list.out.split('\n', Qt::SkipEmptyParts)) {
        // The groups are type, mode, owner and path. The sample line gives "-", "rwxr-xr-x",
        // "root/root" and "usr/bin/dialup-frame"; a link's target is left to the optional tail.
        // Modes with other letters, such as the s of setuid, do not match and fail the next check.
        const QRegularExpressionMatch match = entry.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QCOMPARE(match.captured(3), QStringLiteral("root/root"));
        const QString path = match.captured(4);
        // The listing also names the root folder, whose path is empty once "./" is removed.
        QVERIFY2(path.isEmpty() || path == "usr/" || path.startsWith("usr/"), qPrintable(line));
        if (match.captured(1) == "d") {
            QVERIFY2(match.captured(2) == "rwxr-xr-x", qPrintable(line));
            continue;
        }
        // Drops the four characters of "usr/", which makes the path comparable with the expected
        // files.
        const QString relative = path.mid(4);
        files.append(relative);
        // An unknown file is treated as Data here; the comparison of the full lists after the loop
        // reports it.
        const auto kind = expectedFiles().value(relative, Data);
        if (match.captured(1) == "l")
            QVERIFY2(kind == SonameLink, qPrintable(line));
        else
            QVERIFY2(match.captured(2) == (kind == Program ? "rwxr-xr-x" : "rw-r--r--"), qPrintable(line));
    }
    // The package is the installed layout below /usr, file for file.
    QCOMPARE(sorted(files), sorted(expectedFiles().keys()));

    const auto field = [&](const char* name) {
        const Result result = run("dpkg-deb", { "-f", deb, name });
        return result.out.trimmed();
    };
    QCOMPARE(field("Package"), QStringLiteral(DIALUP_PACKAGE_NAME));
    QCOMPARE(field("Version"), QStringLiteral(DIALUP_VERSION));
    QCOMPARE(field("Recommends"),
        QStringLiteral("mobile-broadband-provider-info, network-manager, modemmanager, gnome-keyring"));
    // Computed by dpkg-shlibdeps from what the binaries link, and never the frame's own libraries.
    const QString depends = field("Depends");
    // The bracket after the name demands a version condition, as in "libc6 (>= 2.31)", and keeps a
    // longer package name from passing for the one wanted.
    for (const char* needed :
        { "libc6", "libqt5core5a", "libqt5widgets5", "libqt5dbus5", "libcanberra0", "libqt5keychain1" })
        QVERIFY2(depends.contains(QLatin1String(needed) + " ("), qPrintable(depends));
    QVERIFY2(!depends.contains("libcore") && !depends.contains("libsdk"), qPrintable(depends));
    // Loaded at run time by the keyring library, so no computed dependency names it.
    QVERIFY2(depends.split(", ").contains("libsecret-1-0"), qPrintable(depends));
}

void TestInstall::lintianClean()
{
    const QString lintian = findTool("lintian");
    if (lintian.isEmpty())
        QSKIP("lintian is not installed");
    const QString deb = package();
    if (m_packageError.startsWith("dpkg-deb"))
        QSKIP(qPrintable(m_packageError));
    QVERIFY2(!deb.isEmpty(), qPrintable(m_packageError));
    // A limit of 0 makes lintian print every occurrence of a tag, so the log is complete.
    const Result result = run(lintian, { "--tag-display-limit", "0", deb });
    qInfo().noquote() << "lintian:" << (result.out + result.err).trimmed();
    // Checked before the exit code, so that errors are reported with lintian's own lines.
    QVERIFY2(!result.out.contains(QRegularExpression("^E: ", QRegularExpression::MultilineOption)),
        qPrintable(result.out));
    // lintian exits 2 when it could not check at all, 1 on errors (caught above).
    QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
}

// The runner opens no window and needs no display; the frame runs as a process of its own on the
// offscreen platform.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
