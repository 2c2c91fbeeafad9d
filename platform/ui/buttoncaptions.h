#pragma once

#include "platform/ui/dialogs.h"

#include <QString>

#include <functional>

namespace vb {
class Error;
}

namespace ui {

// The captions of the standard buttons of the desktop's message and input
// boxes. This layer knows no language: the program installs the captions of
// its own whenever its language changes. Until it does they are Spanish.
struct ButtonCaptions {
    QString ok, cancel, abort, retry, ignore, yes, no;

    // The caption of the button that gives this answer.
    QString of(Answer answer) const;
};

// Spanish, as the desktops the program was made for caption them, whatever
// translations Qt finds on this machine: the captions until others are installed.
ButtonCaptions defaultButtonCaptions();

const ButtonCaptions& buttonCaptions();
void setButtonCaptions(const ButtonCaptions& captions);

// How a run-time error is said in the box that trapErrors shows: the
// program installs its words, in its language, with its captions (a database
// error is said naming its file, the engine's text going to the log). Until
// it does, or given an empty function, the error's own description.
using ErrorWording = std::function<QString(const vb::Error&)>;
void setErrorWording(ErrorWording wording);
// The text of the exception being handled, said as installed; call it only
// inside a catch handler.
QString currentExceptionText();

}  // namespace ui
