#include "DialupSynchroniseThread.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <cstring>

#include "CommonUtils.h"
#include "DialupLog.h"
#include "DialupUILogic.h"
#include "UtpsSdk.h"

DialupSynchroniseThread::DialupSynchroniseThread()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &DialupSynchroniseThread::aboutToQuit);
    }
}

DialupSynchroniseThread::~DialupSynchroniseThread()
{
    DLOG(lcLogic) << "Exit";
}

QString DialupSynchroniseThread::threadCountFile()
{
    return DialupLog::sourcePath(__FILE__);
}

void DialupSynchroniseThread::SetDialupData(_enDialupRequestType request, QString profile, int connectType)
{
    QMutexLocker locker(&m_mutex);
    m_enRequest = request;
    if (!profile.isEmpty()) {
        m_strProfileName = profile;
    }
    if (connectType != CONNECT_TYPE_NONE) {
        m_enConnectType = connectType;
    }
    m_waitCondition.wakeAll();
}

_enDialupRequestType DialupSynchroniseThread::DropRequest()
{
    QMutexLocker locker(&m_mutex);
    const _enDialupRequestType dropped = m_enRequest;
    m_enRequest = INVALID_REQUEST;
    return dropped;
}

void DialupSynchroniseThread::aboutToQuit()
{
    DLOG(lcLogic) << "Enter";
    SetDialupData(QUIT_REQUEST, QString(), CONNECT_TYPE_DIALUP);
}

void DialupSynchroniseThread::run()
{
    CommonUtils::ThreadCountInc(threadCountFile(), QStringLiteral("run"));
    // A dial that never started gets no SDK event; the logic ends its connecting state.
    auto reportNotStarted = []() {
        const DialupUILogic::Use use;
        if (DialupUILogic* logic = use.logic()) {
            logic->ConnectAttemptNotStarted();
        }
    };
    auto reportStarted = [](quint64 endSequence) {
        const DialupUILogic::Use use;
        if (DialupUILogic* logic = use.logic()) {
            logic->ConnectAttemptStarted(endSequence);
        }
    };
    for (;;) {
        _enDialupRequestType request;
        QString profile;
        int connectType;
        {
            QMutexLocker locker(&m_mutex);
            while (m_enRequest == INVALID_REQUEST) {
                DLOG(lcLogic) << "Invalid request sleeping";
                m_waitCondition.wait(&m_mutex);
            }
            request = m_enRequest;
            profile = m_strProfileName;
            connectType = m_enConnectType;
            m_enRequest = INVALID_REQUEST;
        }

        if (request == QUIT_REQUEST) {
            DLOG(lcLogic) << "QUIT_REQUEST";
            break;
        }
        if (request == CONNECT_REQUEST) {
            _UTPS_ST_DIALUPPROFILE record;
            std::memset(&record, 0, sizeof(record));
            int rc = 0;
            quint64 endSequence = 0;
            {
                // Only while the profile is read, never across the blocking Connect.
                const DialupUILogic::Use use;
                DialupUILogic* logic = use.logic();
                if (nullptr == logic) {
                    DWARN(lcLogic) << "failed to get DialupUILogic instance";
                    continue;
                }
                rc = logic->GetProfileToConnect(profile, &record);
                endSequence = logic->DialEndSequence();
            }
            // The settings plug-in may have answered only after the teardown.
            if (nullptr == DialupUILogic::Use().logic()) {
                DLOG(lcLogic) << "torn down while the profile was read";
                std::memset(&record, 0, sizeof(record));
                continue;
            }
            if (rc != 0) {
                DWARN(lcLogic) << "Cannot call connect as the profile was not retrieved";
                reportNotStarted();
                continue;
            }
            bool mayCall = false;
            {
                const DialupUILogic::Use use;
                mayCall = nullptr != use.logic() && use.logic()->BeginConnectCall();
            }
            if (!mayCall) {
                // Cancelled while the profile was read: the user must not be dialled anyway.
                DLOG(lcLogic) << "connect cancelled before it was issued";
                std::memset(&record, 0, sizeof(record));
                reportNotStarted();
                continue;
            }
            const int connectRc
                = UTPS_NetConnectSrv_Connect(static_cast<_UTPS_EN_CONNECT_TYPE>(connectType), record);
            std::memset(&record, 0, sizeof(record)); // the record holds the password
            bool cancelAgain = false;
            {
                const DialupUILogic::Use use;
                cancelAgain = nullptr != use.logic() && use.logic()->EndConnectCall();
            }
            if (0 == connectRc) {
                DLOG(lcLogic) << "Connected";
                reportStarted(endSequence);
                if (cancelAgain) {
                    // The cancel may have reached the SDK before this dial existed.
                    const int cancelRc = UTPS_NetConnectSrv_CancelConnect();
                    DLOG(lcLogic) << "cancel repeated after the connect, returned " << cancelRc;
                }
            } else {
                // The one failure line of a connect, whichever step failed.
                DWARN(lcLogic) << "Cannot call connect as the profile was not retrieved";
                reportNotStarted();
            }
        } else if (request == DISCONNECT_REQUEST) {
            const int rc = UTPS_NetConnectSrv_Disconnect(reinterpret_cast<const UTPS_WCHAR*>(profile.utf16()),
                static_cast<_UTPS_EN_CONNECT_TYPE>(connectType));
            if (0 == rc) {
                DLOG(lcLogic) << "Disconnected";
            } else {
                DWARN(lcLogic) << "Failed to Disconnect";
            }
        }
    }
    CommonUtils::ThreadCountDec(threadCountFile(), QStringLiteral("run"));
}
