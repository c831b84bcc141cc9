// libdialup-keyring.so: the keyring's jobs behind KeyringModule.
#include <QObject>
#include <qt5keychain/keychain.h>

#include "KeyringModule.h"

namespace {

void run(KeyringModule::Op op, const QString& service, const QString& key, const QString& text,
    QObject* context, const KeyringModule::Done& done)
{
    QKeychain::Job* job = nullptr;
    switch (op) {
    case KeyringModule::Op::Read:
        job = new QKeychain::ReadPasswordJob(service);
        break;
    case KeyringModule::Op::Write: {
        auto* write = new QKeychain::WritePasswordJob(service);
        write->setTextData(text);
        job = write;
        break;
    }
    case KeyringModule::Op::Remove:
        job = new QKeychain::DeletePasswordJob(service);
        break;
    }
    // No parent: a job still waiting for a keyring that never answers outlives its caller (the
    // library calls back into it), and deletes itself once it finishes.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, context, [done, op](QKeychain::Job* finished) {
        KeyringModule::Answer answer;
        if (finished->error() == QKeychain::NoError) {
            answer.result = KeyringModule::Result::Ok;
            if (op == KeyringModule::Op::Read)
                answer.text = static_cast<QKeychain::ReadPasswordJob*>(finished)->textData();
        } else if (finished->error() == QKeychain::EntryNotFound) {
            answer.result = KeyringModule::Result::NotFound;
        } else {
            answer.error = finished->errorString();
        }
        done(answer);
    });
    job->start();
}

const KeyringModule kModule { KeyringModule::kVersion, &run };

} // namespace

extern "C" Q_DECL_EXPORT const KeyringModule* dialupKeyringModule()
{
    return &kModule;
}
