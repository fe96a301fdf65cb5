#pragma once

// How one page load ended, as the engine reports it: the page tabs mark it, the search summary counts it and
// each engine's record keeps it. A load the user stopped is none of these: it is neither recorded nor
// counted.
enum class LoadFailure {
    None,              // loaded: the main document arrived with a status below 400
    HttpStatus,        // the main document came with a status of 400 or more (the page still shows it)
    NoConnection,      // the network or the host cannot be reached
    Incomplete,        // the answer broke off before its end: the page shows the part that came
    EmptyResponse,     // the host took the connection and closed it without an answer
    ConnectionClosed,  // the host closed or reset the connection in the middle of the exchange
    SecureConnection,  // no secure connection came about, as when a plain-HTTP server answers https
    NameNotFound,      // the host name does not resolve
    ConnectionRefused, // nothing listens at the host's port
    Certificate,       // the host's certificate was refused
    TimedOut,          // the engine gave up waiting for an answer
    TooManyRedirects,  // the address redirects in a loop
    RendererStopped,   // the process that drew the page died; the page shows the program's notice instead
    Other,             // any other error the engine reports
};

struct LoadOutcome {
    LoadFailure failure = LoadFailure::None;
    int httpStatus = 0; // set with HttpStatus

    bool loaded() const { return failure == LoadFailure::None; }
    friend bool operator==(const LoadOutcome&, const LoadOutcome&) = default;
};
