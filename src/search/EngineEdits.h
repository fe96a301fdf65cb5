#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class EngineCatalogue;

// One engine of a category as its files hold it: line n of a.txt, b.txt, c.txt, d.txt, e.txt and r.txt (how
// its result page is read, ResultRule.h).
struct StoredEngine {
    QByteArray name;
    QByteArray head;
    QByteArray tail;
    QByteArray encoding;
    QByteArray suggestions{}; // the suggestion service's address, "%s" for the text (SearchSuggestions.h)
    QByteArray rule = {};

    friend bool operator==(const StoredEngine&, const StoredEngine&) = default;
};

// The engines of a category, one per line of its names file; the other files' missing lines read as empty,
// and a missing d.txt or e.txt as no lines. Fails with "Cannot open file <path>" as a search does.
QList<StoredEngine> readCategoryEngines(int category);

// A line of a category's files longer than a line keeps (LineBuffer::MaxLineBytes): it reads cut, and
// written as read it would lose its end.
struct CutLine {
    int engine = 0;
    QString file;

    friend bool operator==(const CutLine&, const CutLine&) = default;
};

struct CategoryFiles {
    QList<StoredEngine> engines;
    QList<CutLine> cutLines;
};

// readCategoryEngines, and the lines of the engines that read cut.
CategoryFiles readCategoryFiles(int category);

// The category's engines as they stood when read and as the user left them.
struct CategoryEdit {
    int category = 0;
    QList<StoredEngine> engines;
    // For each engine, its line in the files as read, or -1 for an engine the user added.
    QList<int> origins;
};

// The first engine of the edit (its index) that would be written with a line that read cut, as read: the user
// left that line as it was, and writing it would change it. -1 when there is none.
int engineKeptCut(const CategoryEdit& edit, const QList<StoredEngine>& read, const QList<CutLine>& cutLines,
                  QString* file = nullptr);

// Writes a.txt, b.txt, c.txt and d.txt of every edited category, and its e.txt and r.txt where one exists or
// an engine has a suggestion address or a rule, one line per engine, each line in GB2312 bytes (GB18030 for
// what GB2312 cannot hold) followed by CR LF. All files are written to temporaries
// before any takes its place, so a failure before that changes nothing and fails with
// "Cannot create file <path>" for the file that could not be written.
void writeCategoryEngines(const QList<CategoryEdit>& edits);

// The engine list of the category after an edit: an engine that stayed keeps its tick, an added one is
// ticked, as every engine is when the names are read.
void replaceEngineList(EngineCatalogue& catalogue, const CategoryEdit& edit);

// What the search does with the engine at a position (from 0) of its category, for the editor to say so:
// only the first ten are searched, and the seventh and tenth open their address without the keyword.
bool positionIsSearched(int position);
bool positionTakesKeyword(int position);

// The engine a new one should replace among the first ten: of those that take the keyword, other than the
// new one's position, the one whose searches loaded least often (the later of equals), when one has failed;
// else the last. `successRates` holds each position's share of searches that loaded, none for an engine
// without a record. -1 when no position takes the keyword.
int leastServingPosition(const QList<std::optional<double>>& successRates, int newPosition);

// An engine as the editor shows and the user edits it: its name, its search address with "%s" for the
// keyword (see SearchAddressText.h), the name of its keyword encoding as d.txt holds it (empty: UTF-8), and
// the address of its suggestion service, "%s" for the text (empty: none).
// the rule its result page is read by, as r.txt holds it (empty: the general reader).
struct EngineDraft {
    QString name;
    QString address;
    QString encoding;
    int origin = -1; // its line in the files as read, -1 for a new engine
    QString suggestions{};
    QString rule = {};

    friend bool operator==(const EngineDraft&, const EngineDraft&) = default;
};

// The draft of a stored engine at a position; engines that take no keyword show their head alone.
EngineDraft draftOf(const StoredEngine& engine, int position, int origin);

// The longest name or search address the editor takes, in characters. A line of the catalogue files keeps
// MaxLineBytes bytes, and GB18030 writes a character in at most four, so any text this long fits.
inline constexpr int MaxEngineFieldCharacters = 1024;

// Characters as the user counts them: a character outside the basic plane is one, not two.
qsizetype characterCount(const QString& text);
// The text's first `characters` characters, never half of a pair.
QString firstCharacters(const QString& text, qsizetype characters);

// What is wrong with a draft, in words for the user, or an empty text: an empty name, an address that is not
// an http or https address or that has more than one "%s", a line break anywhere, a name or address longer
// than MaxEngineFieldCharacters, an encoding the search does not know, a suggestion address that is not an
// http or https address with one "%s", a reading rule that does not parse.
QString draftProblem(const EngineDraft& draft);

// The problem and the field it is in, for the editor to take the user there.
struct DraftFault {
    enum class Field { Name, Address, Encoding, Suggestions, Rule };
    QString text;
    Field field = Field::Name;
};
std::optional<DraftFault> draftFault(const EngineDraft& draft);

// How the editor shows a text: each line break (CR LF, CR or LF) as one LineBreakMark, so that a pasted
// break, which the files cannot hold, can be seen and found.
inline const QString LineBreakMark = QStringLiteral("⏎");
QString withVisibleLineBreaks(QString text);

// The engine the files will hold for a draft. A field whose text is as the original showed it keeps the
// original's bytes, and an encoding that means the same as the original's keeps its spelling.
StoredEngine storedOf(const EngineDraft& draft, const StoredEngine* original);
