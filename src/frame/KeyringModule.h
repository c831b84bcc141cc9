#ifndef KEYRINGMODULE_H
#define KEYRINGMODULE_H

#include <QString>
#include <functional>

class QObject;

// The desktop keyring's jobs, in the module libdialup-keyring.so (FrameModule), so that the
// keyring's library is mapped only once the frame first asks the keyring.
struct KeyringModule {
    static constexpr int kVersion = 1;
    enum class Op { Read, Write, Remove };
    enum class Result { Ok, NotFound, Failed };
    struct Answer {
        Result result = Result::Failed;
        QString error; // the keyring's words when it failed
        QString text; // what a read found
    };
    using Done = std::function<void(const Answer&)>;

    int version;
    // Starts a job on the calling thread's event loop; done runs there when it ends, unless
    // context was destroyed first. Passwords are never stored anywhere else on the way.
    void (*run)(Op op, const QString& service, const QString& key, const QString& text, QObject* context,
        const Done& done);
};

extern "C" const KeyringModule* dialupKeyringModule();

#endif // KEYRINGMODULE_H
