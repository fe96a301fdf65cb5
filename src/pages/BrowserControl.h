#pragma once

#include <QString>

#include <functional>

// Commands of ExecWB, numbered as the standard OLE command set numbers them.
enum class BrowserCommand { SaveAs = 4, Print = 6 };

// The embedded browser as the program drives it: six operations and one event.
//
// Contract: navigate returns at once and the page loads on its own; stop on an idle, empty or hidden
// browser does nothing; execWB runs the browser's own save or print dialog and throws Failure when the
// browser has no document to save or print. A request the browser refuses has no effect and is not reported.
class BrowserControl {
public:
    using StatusTextHandler = std::function<void(const QString&)>;
    using NewWindowHandler = std::function<void(const QString&)>;

    virtual ~BrowserControl() = default;

    virtual void navigate(const QString& address) = 0;
    virtual void stop() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void refresh() = 0;
    virtual void execWB(BrowserCommand command) = 0;

    // Every status text the browser reports (hovered link, loading, done) goes to this one handler.
    void setStatusTextHandler(StatusTextHandler handler) { m_statusTextHandler = std::move(handler); }

    // A link the user followed asks for a new window (target=_blank, window.open); the page set decides
    // where it opens. Pop-ups that no user action started never get here.
    void setNewWindowHandler(NewWindowHandler handler) { m_newWindowHandler = std::move(handler); }

protected:
    void reportStatusText(const QString& text) const {
        if (m_statusTextHandler)
            m_statusTextHandler(text);
    }
    void requestNewWindow(const QString& address) {
        if (m_newWindowHandler)
            m_newWindowHandler(address);
        else
            navigate(address);
    }

private:
    StatusTextHandler m_statusTextHandler;
    NewWindowHandler m_newWindowHandler;
};
