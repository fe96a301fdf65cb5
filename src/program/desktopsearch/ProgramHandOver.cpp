#include "program/desktopsearch/ProgramHandOver.h"

#include "program/FolderSocket.h"

#include <cstdio>

namespace {

// A program that takes requests answers at once; one that takes longer is busy or hangs.
constexpr int DeliveryTimeoutMs = 5000;
// How often a started program is looked for until it takes requests.
constexpr int RetryMs = 200;
// What may be missed is not waited for long: the service answers the desktop meanwhile.
constexpr int OfferTimeoutMs = 1000;

} // namespace

ProgramHandOver::ProgramHandOver(const QString& folder, std::function<bool()> startProgram, QObject* parent)
    : QObject(parent), m_folder(folder), m_startProgram(std::move(startProgram)) {
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &ProgramHandOver::deliverWaiting);
}

void ProgramHandOver::hand(const ProgramRequest& request) {
    const QByteArray line = encodeRequest(request);
    if (!m_waiting.isEmpty() && m_waiting.back() == line)
        return;
    if (m_waiting.size() >= MaxWaiting) {
        std::fputs("tobrin: too many desktop searches wait for Tobrin; this one is dropped\n", stderr);
        return;
    }
    m_waiting.append(line);
    // From the event loop: the caller's answer does not wait for the program.
    if (!m_retry.isActive())
        QMetaObject::invokeMethod(this, &ProgramHandOver::deliverWaiting, Qt::QueuedConnection);
}

void ProgramHandOver::handIfRunning(const ProgramRequest& request) {
    if (!m_waiting.isEmpty() || m_offerPending)
        return;
    m_offerPending = true;
    QMetaObject::invokeMethod(
        this,
        [this, line = encodeRequest(request)] {
            m_offerPending = false;
            // A program that is busy or gone misses only a warm-up; the searches report for themselves.
            if (m_waiting.isEmpty())
                FolderSocket::deliver(m_folder, line, OfferTimeoutMs);
        },
        Qt::QueuedConnection);
}

void ProgramHandOver::deliverWaiting() {
    using Outcome = FolderSocket::Delivery::Outcome;
    while (!m_waiting.isEmpty()) {
        const FolderSocket::Delivery delivery =
            FolderSocket::deliver(m_folder, m_waiting.front(), DeliveryTimeoutMs);
        switch (delivery.outcome) {
        case Outcome::Answered:
            m_starting = false;
            m_waiting.removeFirst();
            continue;
        case Outcome::NoProgram:
            if (!m_starting) {
                if (!m_startProgram()) {
                    std::fputs("tobrin: Tobrin could not be started for the desktop search\n", stderr);
                    m_waiting.clear();
                    return;
                }
                m_starting = true;
                m_startDeadline.setRemainingTime(StartPatienceMs);
            } else if (m_startDeadline.hasExpired()) {
                std::fputs("tobrin: the Tobrin started for the desktop search did not take it; given up\n",
                           stderr);
                m_starting = false;
                m_waiting.clear();
                return;
            }
            m_retry.start();
            return;
        case Outcome::Silent:
        case Outcome::Closed:
        case Outcome::OtherUser:
            std::fprintf(stderr, "tobrin: the Tobrin in %s did not take the desktop search (%s)\n",
                         qPrintable(m_folder),
                         delivery.outcome == Outcome::OtherUser ? "its socket name is another user's"
                                                                : "it does not answer");
            // The rest would meet the same.
            m_waiting.clear();
            return;
        }
    }
}
