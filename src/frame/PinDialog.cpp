#include "PinDialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

#include "FrameOutput.h"
#include "FrameText.h"

namespace {

QLabel* plainLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // The modem's own words may appear here: never rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

constexpr int kMaxPinDigits = 8;

// Our own copy of the PIN goes to zeros; a copy the backend still holds for its modem call is
// left to it (zeroing a shared buffer would change the PIN it sends).
void wipe(QString& pin)
{
    if (pin.isDetached())
        std::fill(pin.begin(), pin.end(), QChar());
    pin = QString();
}

} // namespace

PinDialog::PinDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("Frame_dialogPin");
    auto* layout = new QVBoxLayout(this);
    m_pText = plainLabel("Frame_labelPinText", this);
    layout->addWidget(m_pText);
    auto* row = new QHBoxLayout;
    m_pPinLabel = new QLabel(this);
    m_pPinLabel->setObjectName("Frame_labelPin");
    m_pPin = new QLineEdit(this);
    m_pPin->setObjectName("Frame_editPin");
    m_pPin->setEchoMode(QLineEdit::Password);
    // Digits only, but not cut to length: a ninth digit typed or pasted is kept and refused,
    // never dropped silently into a different PIN that costs an attempt.
    m_pPin->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pPin));
    m_pPin->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_pPinLabel->setBuddy(m_pPin);
    row->addWidget(m_pPinLabel);
    row->addWidget(m_pPin, 1);
    layout->addLayout(row);
    m_pAttempts = plainLabel("Frame_labelPinAttempts", this);
    layout->addWidget(m_pAttempts);
    m_pStatus = plainLabel("Frame_labelPinStatus", this);
    layout->addWidget(m_pStatus);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_pOk = new QPushButton(this);
    m_pOk->setObjectName("Frame_buttonPinOk");
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton(this);
    m_pCancel->setObjectName("Frame_buttonPinCancel");
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);
    layout->addLayout(buttons);
    connect(m_pPin, &QLineEdit::textChanged, this, &PinDialog::refresh);
    connect(m_pOk, &QPushButton::clicked, this, &PinDialog::send);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
    retranslate();
}

void PinDialog::setLockState(bool blocked, int attemptsLeft)
{
    // Printed only on the change to blocked, so a repeated report of the same state adds no second
    // line.
    if (blocked && !m_bBlocked)
        FrameOutput::line(QStringLiteral("pin blocked, PUK needed"));
    m_bBlocked = blocked;
    m_iAttempts = attemptsLeft;
    // A status left from an earlier try, such as the wrong-PIN text, would contradict the PUK
    // text.
    if (blocked)
        m_status = nullptr;
    refresh();
}

void PinDialog::retranslate()
{
    setWindowTitle(FrameText::tr("IDS_FRAME_PIN_TITLE"));
    m_pPinLabel->setText(FrameText::tr("IDS_FRAME_PIN_LABEL"));
    m_pOk->setText(FrameText::tr("IDS_FRAME_PIN_UNLOCK"));
    refresh();
}

void PinDialog::send()
{
    QString pin = m_pPin->text();
    if (m_bBlocked || m_bSending || !SimUnlock::isWellFormed(pin)) {
        if (pin.size() > kMaxPinDigits)
            FrameOutput::line(QStringLiteral("pin refused, %1 digits").arg(pin.size()));
        wipe(pin);
        return;
    }
    // Out of the field at once: nothing of the dialog holds the PIN while the modem checks it.
    m_pPin->clear();
    m_bSending = true;
    m_status = [] { return FrameText::tr("IDS_FRAME_PIN_CHECKING"); };
    refresh();
    FrameOutput::line(QStringLiteral("pin sent"));
    QPointer<PinDialog> self(this);
    SimUnlock::sendPin(pin, [self](const SimUnlock::Result& result) {
        // Any thread: the answer goes to the dialog's own.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, result]() {
                if (self)
                    self->onAnswer(result);
            },
            Qt::QueuedConnection);
    });
    wipe(pin);
}

void PinDialog::onAnswer(const SimUnlock::Result& result)
{
    // Reset before any branch, because the refresh() that follows leaves the field and the button
    // disabled while this is true.
    m_bSending = false;
    switch (result.outcome) {
    case SimUnlock::Outcome::Unlocked:
        FrameOutput::line(QStringLiteral("pin accepted"));
        m_status = nullptr;
        emit unlocked();
        accept();
        return;
    case SimUnlock::Outcome::WrongPin:
        FrameOutput::line(QStringLiteral("pin wrong, %1 attempts left").arg(result.retriesLeft));
        // A negative count means that the modem gave none, and the last known number stays. With 3
        // known and 2 reported, the text names 2; a reported 1 selects the last-attempt text; if
        // neither side knows a count, it is still -1 and the text without a number is used.
        m_iAttempts = result.retriesLeft >= 0 ? result.retriesLeft : m_iAttempts;
        if (m_iAttempts == 1)
            m_status = [] { return FrameText::tr("IDS_FRAME_PIN_WRONG_LAST"); };
        else if (m_iAttempts >= 0)
            m_status = [n = m_iAttempts] { return FrameText::tr("IDS_FRAME_PIN_WRONG", QString::number(n)); };
        else
            m_status = [] { return FrameText::tr("IDS_FRAME_PIN_WRONG_UNKNOWN"); };
        break;
    case SimUnlock::Outcome::PukRequired:
        // setLockState() refreshes by itself, and the hidden field needs no focus, so the common
        // ending is skipped.
        setLockState(true, result.retriesLeft);
        return;
    case SimUnlock::Outcome::Failed:
        FrameOutput::line(QStringLiteral("pin failed: ") + result.message);
        m_status = [words = result.message] { return FrameText::tr("IDS_FRAME_PIN_FAILED", words); };
        break;
    }
    refresh();
    // After refresh(), since a disabled field cannot take the focus and refresh() is what enables
    // it again.
    m_pPin->setFocus();
}

void PinDialog::refresh()
{
    m_pText->setText(
        m_bBlocked ? FrameText::tr("IDS_FRAME_PIN_PUK_TEXT") : FrameText::tr("IDS_FRAME_PIN_TEXT"));
    m_pPinLabel->setVisible(!m_bBlocked);
    m_pPin->setVisible(!m_bBlocked);
    m_pOk->setVisible(!m_bBlocked);
    m_pPin->setEnabled(!m_bSending);
    m_pOk->setEnabled(!m_bSending && SimUnlock::isWellFormed(m_pPin->text()));
    m_pCancel->setText(
        m_bBlocked ? FrameText::tr("IDS_FRAME_PIN_CLOSE") : FrameText::tr("IDS_FRAME_PIN_CANCEL"));
    m_pAttempts->setVisible(!m_bBlocked && m_iAttempts >= 0);
    if (m_iAttempts >= 0)
        m_pAttempts->setText(FrameText::tr("IDS_FRAME_PIN_ATTEMPTS", QString::number(m_iAttempts)));
    // Built here, so that a language switch reaches it too. A PIN too long to send says so
    // in place of the last answer.
    const int digits = m_pPin->text().size();
    const QString status = digits > kMaxPinDigits
        ? FrameText::tr("IDS_FRAME_PIN_TOO_LONG", QString::number(kMaxPinDigits), QString::number(digits))
        : (m_status ? m_status() : QString());
    m_pStatus->setVisible(!status.isEmpty());
    m_pStatus->setText(status);
    m_pPin->setAccessibleName(FrameText::tr("IDS_FRAME_PIN_LABEL"));
    // Wrapped texts of another length: the dialog takes the height they need at its width.
    layout()->activate();
    const int height = heightForWidth(width());
    resize(width(), height > 0 ? height : sizeHint().height());
}
