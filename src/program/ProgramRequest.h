#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What a start of the program asks of the program that works in the folder, itself or one already running:
// come to the front, search a keyword or the desktop's selection, open an address, and so on.
struct ProgramRequest {
    enum class Action {
        Show,            // bring the main window to the front
        Search,          // search `text` in search mode
        SearchSelection, // search the desktop's selection
        OpenAddress,     // open `text` in the first free page
        NewSearch,       // search mode, the keyword field focused and selected
        Navigator,       // navigator mode
        WarmUp,          // open the connections of the engines a search would use; the window stays as it is
    };
    Action action = Action::Show;
    QString text;
    // Search, SearchSelection, NewSearch: an index into searchCategories(); none: the category shown.
    std::optional<int> category;

    bool operator==(const ProgramRequest&) const = default;
};

// What the command line asks for: a request to carry out, or a text to print and the status to end with.
struct CommandLine {
    std::optional<ProgramRequest> request;
    QString message;    // standard error; standard output for the help text
    int exitStatus = 0; // 2: the arguments were refused
};

// The most the arguments may hold together, in characters: what the keyword field takes.
constexpr qsizetype MaxArgumentCharacters = 32767;

// `arguments` are the program's arguments after its name, with Qt's own options already taken out.
//   [--category NAME] [--] KEYWORD...   searches the words joined with single blanks; NAME is a category's
//                                       tab caption or folder
//   [--category NAME] --selection       searches the desktop's selection
//   URL                                 opens an http, https, ftp or file address alone
//   --new-search, --navigator           the desktop entry's actions
// Everything from --webEngineArgs on belongs to the web engine.
CommandLine parseCommandLine(const QStringList& arguments);

// One line, '\n' at its end; a plain show is "show\n", the line every start has always sent. A warm-up is
// "warm\n" and nothing else: it never carries a text or a category.
QByteArray encodeRequest(const ProgramRequest& request);
// The line with or without its '\n'; nothing for anything that encodeRequest does not write.
std::optional<ProgramRequest> decodeRequest(const QByteArray& line);
// The longest line encodeRequest writes for arguments within MaxArgumentCharacters, '\n' included.
constexpr qsizetype MaxRequestBytes = 256 * 1024;
