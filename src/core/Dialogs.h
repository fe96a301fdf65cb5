#pragma once

#include <QString>

// The modal boxes the commands talk to the user through. The information and error boxes carry the
// application title as caption.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Text, one OK button, no icon.
    virtual void information(const QString& text) = 0;
    // Text and caption, OK and Cancel, no icon; true for OK.
    virtual bool confirm(const QString& text, const QString& caption) = 0;
    // One entry field of at most 255 characters; OK gives the entry, Cancel the default text.
    virtual QString input(const QString& caption, const QString& prompt, const QString& defaultText) = 0;
    // The standard error box: the message after the full-stop rule, an error icon, one OK button.
    virtual void error(const QString& message) = 0;
    // Where to save a file: the path chosen, first proposed at `suggested`, of the types `filters` names
    // ("CSV 文件 (*.csv);;网页 (*.html)"); empty when the user cancelled, as it is where no chooser is.
    virtual QString saveFileName(const QString& caption, const QString& suggested, const QString& filters) {
        Q_UNUSED(caption)
        Q_UNUSED(suggested)
        Q_UNUSED(filters)
        return {};
    }
};

inline const QString ApplicationTitle = QStringLiteral("Quelmar之 Tobrin");
