// Loads the dial-up plug-in the way a host does and prints what it answers.
#include <QApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QTextStream>

#include "HostApi.h"
#include "IDialupUIService.h"
#include "PluginInterfaces.h"

// Exits with 2 without a path, 1 when the plug-in cannot be loaded and 0 otherwise, even if an
// interface or the service is absent from the answers.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: dialup-loader PATH/libDialupUIPlugin.so\n";
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

    // A throw-away host: its own settings file, the build tree as installation directory.
    QTemporaryDir home;
    HostApi::setSettingsFile(home.filePath("settings.ini"));
    // Two levels above the library's folder: /b/plugins/ui/libX.so gives /b/plugins/ui/../..,
    // which is /b. Both host paths are set before instance() creates the plug-in object.
    HostApi::setPluginLibraryPath(QFileInfo(path).absoluteDir().absolutePath() + "/../..");

    QLibrary library(path);
    using VerificationFn = const char* (*)();
    // resolve() gives null when the library does not export this function, and the verification
    // line is then left out.
    auto verification
        = reinterpret_cast<VerificationFn>(library.resolve("qt_plugin_query_verification_data"));

    QPluginLoader loader(path);
    QObject* object = loader.instance();
    if (!object) {
        out << "cannot load " << path << ": " << loader.errorString() << "\n";
        return 1;
    }
    // Null when the object does not offer IUIPlugin; the name is then printed as "?" and the
    // service query and OnDestroy are skipped.
    IUIPlugin* plugin = qobject_cast<IUIPlugin*>(object);
    out << "loaded: " << QFileInfo(path).fileName() << "\n";
    out << "name: " << (plugin ? plugin->GetPluginName() : QString("?")) << "\n";
    out << "class: " << object->metaObject()->className() << "\n";
    if (verification)
        out << "verification: " << QString::fromLatin1(verification()).replace('\n', "; ") << "\n";
    out << "interfaces:";
    for (const char* iid : { IBasePlugin_iid, IUIPlugin_iid, INotify_iid }) {
        if (object->qt_metacast(iid))
            out << " " << iid;
    }
    out << "\n";
    if (plugin) {
        QObject* service = nullptr;
        if (plugin->QueryInterface(16401, &service) && service && service->qt_metacast(IDialupUIService_iid))
            out << "service 16401: " << IDialupUIService_iid << "\n";
        plugin->OnDestroy();
    }
    return 0;
}
